// Vertex and index buffers on OpenGL: the upload of their processor memory.
#include "render/gl/gl_buffer_store.h"

namespace halvarn {

// The OpenGL buffer is deleted only if one was ever generated and the context can be made current;
// otherwise the name is left as it is.
GlBufferStore::~GlBufferStore() {
  if (name_ != 0 && gl_->MakeCurrent()) gl_->Gl().glDeleteBuffers(1, &name_);
}

HRESULT GlBufferStore::Allocate(std::uint32_t length) { return memory_.Allocate(length); }

HRESULT GlBufferStore::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data) {
  return memory_.Lock(offset, size, data);
}

HRESULT GlBufferStore::Unlock() {
  const HRESULT hr = memory_.Unlock();
  // Only a successful unlock marks the processor copy as changed, so the next Bind uploads it. A
  // failed unlock leaves the OpenGL buffer as it was.
  if (Succeeded(hr)) changed_ = true;
  return hr;
}

bool GlBufferStore::Bind(GLenum target) {
  QOpenGLExtraFunctions& f = gl_->Gl();
  // The name is generated on the first bind, on whatever context is current then. Returning name_
  // != 0 reports whether generation gave a name.
  if (name_ == 0) f.glGenBuffers(1, &name_);
  f.glBindBuffer(target, name_);
  if (changed_) {
    // The whole processor copy goes up at once, never a sub-range. changed_ starts true, so the
    // first bind uploads the zeroed bytes even with no lock.
    f.glBufferData(target, memory_.Length(), memory_.Bytes(), GL_DYNAMIC_DRAW);
    changed_ = false;
  }
  return name_ != 0;
}

}  // namespace halvarn

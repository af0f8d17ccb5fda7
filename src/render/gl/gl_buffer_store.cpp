// Vertex and index buffer storage: locking and upload.
#include "render/gl/gl_buffer_store.h"

#include <new>

namespace halvarn {

GlBufferStore::~GlBufferStore() {
  if (name_ != 0 && gl_->MakeCurrent()) gl_->Gl().glDeleteBuffers(1, &name_);
}

HRESULT GlBufferStore::Allocate(std::uint32_t length) {
  if (length == 0 || length > kMaxBufferLength) return E_INVALIDCALL;
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]());
  if (!bytes) return E_OUTOFMEMORY;
  bytes_ = std::move(bytes);
  length_ = length;
  return S_OK;
}

HRESULT GlBufferStore::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data) {
  if (!data || !bytes_ || locked_) return E_INVALIDCALL;
  if (offset >= length_ || size > length_ - offset) return E_INVALIDCALL;
  locked_ = true;
  *data = bytes_.get() + offset;
  return S_OK;
}

HRESULT GlBufferStore::Unlock() {
  if (!locked_) return E_INVALIDCALL;
  locked_ = false;
  changed_ = true;
  return S_OK;
}

bool GlBufferStore::Bind(GLenum target) {
  QOpenGLExtraFunctions& f = gl_->Gl();
  if (name_ == 0) f.glGenBuffers(1, &name_);
  f.glBindBuffer(target, name_);
  if (changed_) {
    f.glBufferData(target, length_, bytes_.get(), GL_DYNAMIC_DRAW);
    changed_ = false;
  }
  return name_ != 0;
}

}  // namespace halvarn

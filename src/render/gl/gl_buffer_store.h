// Vertex and index buffers: a processor copy that keeps its contents between locks,
// uploaded to an OpenGL buffer when a draw needs it after a change.
#pragma once
#include <cstdint>
#include <memory>

#include "render/buffer_store.h"
#include "render/gl/gl_context.h"
#include "render/graphics.h"

namespace halvarn {

class GlBufferStore {
 public:
  explicit GlBufferStore(std::shared_ptr<GlContext> gl) : gl_(std::move(gl)) {}
  ~GlBufferStore();
  GlBufferStore(const GlBufferStore&) = delete;
  GlBufferStore& operator=(const GlBufferStore&) = delete;

  // Fails for a zero or too large length, or when memory runs out. The bytes start out zero.
  HRESULT Allocate(std::uint32_t length);
  // offset 0 with size 0 locks everything; size 0 locks from offset to the end.
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data);
  HRESULT Unlock();

  // Binds the OpenGL buffer to target, uploading the processor copy first if it changed.
  // The context must be current.
  bool Bind(GLenum target);

  const GlContext* Context() const { return gl_.get(); }
  bool IsLocked() const { return memory_.IsLocked(); }
  std::uint32_t Length() const { return memory_.Length(); }
  const std::uint8_t* Bytes() const { return memory_.Bytes(); }

 private:
  std::shared_ptr<GlContext> gl_;
  BufferStore memory_;
  bool changed_ = true;
  GLuint name_ = 0;
};

// The same store behind either buffer interface.
template <class Interface>
class GlBuffer final : public Interface, public std::enable_shared_from_this<GlBuffer<Interface>> {
 public:
  explicit GlBuffer(std::shared_ptr<GlContext> gl) : store_(std::move(gl)) {}

  static HRESULT Create(std::shared_ptr<GlContext> gl, std::uint32_t length, std::shared_ptr<Interface>& buffer) {
    auto created = std::make_shared<GlBuffer>(std::move(gl));
    const HRESULT hr = created->store_.Allocate(length);
    if (Failed(hr)) return hr;
    buffer = std::move(created);
    return S_OK;
  }

  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t) override {
    return store_.Lock(offset, size, data);
  }
  HRESULT Unlock() override { return store_.Unlock(); }

  GlBufferStore& Store() { return store_; }

 private:
  GlBufferStore store_;
};

using GlVertexBuffer = GlBuffer<VertexBuffer>;
using GlIndexBuffer = GlBuffer<IndexBuffer>;

}  // namespace halvarn

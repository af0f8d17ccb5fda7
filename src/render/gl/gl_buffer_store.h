// Vertex and index buffers: a processor copy that keeps its contents between locks,
// uploaded to an OpenGL buffer when a draw needs it after a change.
#pragma once
#include <cstdint>
#include <memory>

#include "render/buffer_store.h"
#include "render/gl/gl_context.h"
#include "render/graphics.h"
#include "render/stored_buffer.h"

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
  const BufferStore& Memory() const { return memory_; }

 private:
  std::shared_ptr<GlContext> gl_;
  BufferStore memory_;
  bool changed_ = true;
  GLuint name_ = 0;
};

using GlVertexBuffer = StoredBuffer<VertexBuffer, GlBufferStore>;
using GlIndexBuffer = StoredBuffer<IndexBuffer, GlBufferStore>;

}  // namespace halvarn

// Vertex and index buffers of the software device: bytes that keep their contents between locks.
#pragma once
#include <cstdint>

#include "render/buffer_store.h"
#include "render/stored_buffer.h"

namespace halvarn {

// The bytes, marked with the device that made them.
class SoftBufferStore : public BufferStore {
 public:
  explicit SoftBufferStore(std::uint64_t owner) : owner_(owner) {}
  std::uint64_t Owner() const { return owner_; }

 private:
  std::uint64_t owner_;
};

using SoftVertexBuffer = StoredBuffer<VertexBuffer, SoftBufferStore>;
using SoftIndexBuffer = StoredBuffer<IndexBuffer, SoftBufferStore>;

}  // namespace halvarn

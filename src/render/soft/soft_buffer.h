// Vertex and index buffers of the software device: bytes that keep their contents between locks.
#pragma once
#include <cstdint>
#include <memory>

#include "render/graphics.h"

namespace halvarn {

// Refused above this, as on the OpenGL device: the scene's largest buffer is far smaller.
inline constexpr std::uint32_t kSoftMaxBufferLength = 256u << 20;

class SoftBufferStore {
 public:
  // Fails for a zero or too large length, or when memory runs out. The bytes start out zero.
  HRESULT Allocate(std::uint32_t length);
  // offset 0 with size 0 locks everything; size 0 locks from offset to the end.
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data);
  HRESULT Unlock();

  bool IsLocked() const { return locked_; }
  std::uint32_t Length() const { return length_; }
  const std::uint8_t* Bytes() const { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint32_t length_ = 0;
  bool locked_ = false;
};

// The same store behind either buffer interface, marked with the device that made it.
template <class Interface>
class SoftBuffer final : public Interface, public std::enable_shared_from_this<SoftBuffer<Interface>> {
 public:
  explicit SoftBuffer(std::uint64_t owner) : owner_(owner) {}

  static HRESULT Create(std::uint64_t owner, std::uint32_t length, std::shared_ptr<Interface>& buffer) {
    auto created = std::make_shared<SoftBuffer>(owner);
    const HRESULT hr = created->store_.Allocate(length);
    if (Failed(hr)) return hr;
    buffer = std::move(created);
    return S_OK;
  }

  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t) override {
    return store_.Lock(offset, size, data);
  }
  HRESULT Unlock() override { return store_.Unlock(); }

  const SoftBufferStore& Store() const { return store_; }
  std::uint64_t Owner() const { return owner_; }

 private:
  SoftBufferStore store_;
  std::uint64_t owner_;
};

using SoftVertexBuffer = SoftBuffer<VertexBuffer>;
using SoftIndexBuffer = SoftBuffer<IndexBuffer>;

}  // namespace halvarn

// Vertex and index buffers of the software device: bytes that keep their contents between locks.
#pragma once
#include <cstdint>
#include <memory>

#include "render/buffer_store.h"
#include "render/graphics.h"

namespace halvarn {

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

  const BufferStore& Store() const { return store_; }
  std::uint64_t Owner() const { return owner_; }

 private:
  BufferStore store_;
  std::uint64_t owner_;
};

using SoftVertexBuffer = SoftBuffer<VertexBuffer>;
using SoftIndexBuffer = SoftBuffer<IndexBuffer>;

}  // namespace halvarn

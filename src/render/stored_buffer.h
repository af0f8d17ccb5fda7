// A vertex or index buffer of either device: a store that keeps its bytes between locks, behind the buffer interface.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "render/graphics.h"

namespace halvarn {

// ByteStore is the device's store of the bytes (built on BufferStore): it has Allocate, Lock and
// Unlock as BufferStore has, and is made from what Create is given first (the device that makes it).
template <class Interface, class ByteStore>
class StoredBuffer final : public Interface, public std::enable_shared_from_this<StoredBuffer<Interface, ByteStore>> {
 public:
  template <class Maker>
  explicit StoredBuffer(Maker&& maker) : store_(std::forward<Maker>(maker)) {}

  // Fails as the store's Allocate does; buffer is set only on success.
  template <class Maker>
  static HRESULT Create(Maker&& maker, std::uint32_t length, std::shared_ptr<Interface>& buffer) {
    auto created = std::make_shared<StoredBuffer>(std::forward<Maker>(maker));
    const HRESULT hr = created->store_.Allocate(length);
    if (Failed(hr)) return hr;
    buffer = std::move(created);
    return S_OK;
  }

  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t) override {
    return store_.Lock(offset, size, data);
  }
  HRESULT Unlock() override { return store_.Unlock(); }

  ByteStore& Store() { return store_; }
  const ByteStore& Store() const { return store_; }

 private:
  ByteStore store_;
};

}  // namespace halvarn

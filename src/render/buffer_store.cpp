// Vertex and index buffer memory and its locks.
#include "render/buffer_store.h"

#include <new>

namespace halvarn {

// A refused or failed allocation leaves the earlier bytes and length in place; the () zero-fills
// the new ones.
HRESULT BufferStore::Allocate(std::uint32_t length) {
  if (length == 0 || length > kMaxBufferLength) return E_INVALIDCALL;
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]());
  if (!bytes) return E_OUTOFMEMORY;
  bytes_ = std::move(bytes);
  length_ = length;
  return S_OK;
}

HRESULT BufferStore::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data) {
  if (!data || !bytes_ || locked_) return E_INVALIDCALL;
  // Written as size > length_ - offset so the sum cannot wrap; offset must lie inside the buffer
  // even when size is 0.
  if (offset >= length_ || size > length_ - offset) return E_INVALIDCALL;
  locked_ = true;
  *data = bytes_.get() + offset;
  return S_OK;
}

HRESULT BufferStore::Unlock() {
  if (!locked_) return E_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

}  // namespace halvarn

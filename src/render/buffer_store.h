// The processor memory behind a vertex or index buffer: bytes that keep their contents between locks.
#pragma once
#include <cstdint>
#include <memory>

#include "render/graphics.h"

namespace halvarn {

// Refused above this: the scene's largest buffer holds 65536 vertices of 28 bytes.
inline constexpr std::uint32_t kMaxBufferLength = 256u << 20;

class BufferStore {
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

}  // namespace halvarn

// Four channels of a pixel in one vector register: the filter and the dithering work on a whole
// pixel at once, lane by lane with the same float steps as on single channels.
#pragma once
#include <cstdint>
#include <cstring>

namespace halvarn {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Byte4 = std::uint8_t __attribute__((vector_size(4)));
// Two pixels, for the kernels built with AVX2.
using Float8 = float __attribute__((vector_size(32)));

// Unaligned loads and stores of four floats, and four bytes widened to floats.
inline Float4 LoadFloat4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StoreFloat4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

inline Float4 LoadBytesAsFloat4(const std::uint8_t* p) {
  Byte4 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, Float4);
}

}  // namespace halvarn

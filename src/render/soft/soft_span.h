// Shading one row's span of a triangle: perspective-correct texture coordinates, the filter a
// 2 × 2 pixel quad chooses, modulation by the vertex colour, and the blend into the target.
#pragma once
#include <cstdint>

#include "render/soft/soft_rasterizer.h"
#include "render/soft/soft_texture.h"

namespace halvarn {

struct SoftShading {
  SoftTexels texels;  // texels null: the texture counts as opaque white
  bool linearMagnification = false;
  bool blend = false;  // source alpha over the rest
};

// Pixels [begin, end) of row y, target the row's first pixel (B, G, R, X); the fourth byte
// is never written.
void ShadeSpan(const SoftShading& shading, const SoftTriangle& triangle, std::int32_t y, std::int32_t begin,
               std::int32_t end, std::uint32_t* target);

// 8-bit arithmetic shared with the tests: a × b / 255 rounded to nearest, a and b in 0..255.
inline std::uint32_t MultiplyUnorm8(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t product = a * b + 128;
  return (product + (product >> 8)) >> 8;
}

}  // namespace halvarn

// Shading one row's span of a triangle: perspective-correct texture coordinates, the filter a
// 2 × 2 pixel quad chooses, modulation by the vertex colour, and the blend into the target.
#pragma once
#include <cstdint>
#include <vector>

#include "render/soft/soft_rasterizer.h"
#include "render/soft/soft_texture.h"

namespace halvarn {

struct SoftShading {
  SoftTexels texels;  // texels null: the texture counts as opaque white
  bool linearMagnification = false;
  bool blend = false;  // source alpha over the rest
};

// True when no 2 × 2 quad of the triangle can step a whole texel from pixel to pixel, so every
// pixel is magnified: a bound over the triangle's bounds, which spares the per-quad test.
bool MagnifiedThroughout(const SoftTriangle& triangle, std::int32_t textureWidth, std::int32_t textureHeight);

// What one band keeps from row to row: a flat picture's texel columns (see ShadeSpan).
struct SoftColumnMemo {
  // What the columns follow from: the triangle's bounds, the bits of u and 1/w along its rows,
  // the texture's width. The two triangles of a quad share them, and so the columns.
  struct Source {
    std::int32_t left = 0, right = -1, textureWidth = 0;
    std::uint32_t uAt0 = 0, uPerX = 0, q = 0;
    bool operator==(const Source&) const = default;
  };
  Source source;
  std::vector<std::int32_t> columns;  // from the triangle's left bound
  bool ascending = false;             // columns never fall from left to right (no wrap)
  bool unitSteps = false;             // each column the one before plus 1: a picture at the view's size
};

// Pixels [begin, end) of row y, target the row's first pixel (B, G, R, X); the fourth byte
// is never written.
void ShadeSpan(const SoftShading& shading, const SoftTriangle& triangle, std::int32_t y, std::int32_t begin,
               std::int32_t end, std::uint32_t* target, SoftColumnMemo& memo);

}  // namespace halvarn

// The rows of the view in which a perspective draw can only magnify its texture, where the choice of minification filter changes no pixel.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/graphics.h"

namespace halvarn {

// A corner of a textured triangle: position in world units, texture coordinates in 0..1 per texture edge.
struct TexturedCorner {
  float x, y, z;
  float u, v;
};
using TexturedTriangle = std::array<TexturedCorner, 3>;

// Whole rows of the view, top first, that take one minification filter.
struct RowRun {
  std::int32_t top = 0;
  std::int32_t rows = 0;
  bool magnifiedOnly = false;
};

// Splits the view's rows into runs, in bands of kMagnificationBandRows. A run is magnifiedOnly
// when in its rows, and one pixel around them (where a 2 x 2 pixel quad takes its
// derivatives), no triangle's plane maps a whole texel onto one pixel along either axis, even
// with the widest approximation of the scale factor OpenGL allows (the sum of the u and v
// rates): any conforming renderer picks the magnification filter there. Rows in doubt (a
// triangle's plane reaching the eye's plane) are never magnifiedOnly, nor is any row when a
// triangle is seen (almost) edge-on. The runs cover every row once, in order: one run when
// the whole view takes one filter. worldViewProjection takes a row vector [x y z 1] to clip
// coordinates.
inline constexpr std::int32_t kMagnificationBandRows = 32;
std::vector<RowRun> MagnifiedRowRuns(std::span<const TexturedTriangle> triangles, const Matrix& worldViewProjection,
                                     Size view, Size texture);

}  // namespace halvarn

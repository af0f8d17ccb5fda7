// Triangles from clip coordinates to pixels: clipping, projection, edge and attribute set-up,
// and the rows of a band that each triangle covers.
#pragma once
#include <cstdint>
#include <vector>

#include "render/graphics.h"
#include "render/soft/soft_texture.h"

namespace halvarn {

// A corner in clip coordinates: x right and y up over -w..w, depth z over 0..w; texture
// coordinates; colour channels B, G, R, A over 0..255.
struct SoftClipVertex {
  float x, y, z, w;
  float u, v;
  float colour[4];
};

// An attribute divided by w as a function of the pixel position: a × x + b × y + c, x and y
// in pixels (a pixel's centre at + 0.5).
struct SoftPlane {
  double a = 0, b = 0, c = 0;
};

struct SoftTriangle {
  // Edge functions over positions in 1/256 pixel: inside where every one is at least 0.
  // edge(X, Y) = dx × (Y - y0) - dy × (X - x0) - bias.
  std::int64_t dx[3], dy[3], x0[3], y0[3], bias[3];
  std::int32_t left, top, right, bottom;  // pixel bounds, right and bottom exclusive
  SoftPlane q, u, v;                      // 1/w, u/w, v/w
  SoftPlane colour[4];                    // channel/w, when the corners' colours differ
  bool flatColour = true;
  bool magnifiedThroughout = false;  // set per draw for its texture (see MagnifiedThroughout)
  std::uint32_t flat = 0xFFFFFFFFu;  // B, G, R, A bytes when flat
};

// Clips the triangle to the view volume and appends what remains, as one or more triangles
// set up for a target of that size. Nothing for a triangle with no area.
void SetUpTriangle(const SoftClipVertex (&corners)[3], Size target, std::vector<SoftTriangle>& triangles);

// The columns [begin, end) that a triangle covers in pixel row y; empty when begin >= end.
void SpanOfRow(const SoftTriangle& triangle, std::int32_t y, std::int32_t& begin, std::int32_t& end);

}  // namespace halvarn

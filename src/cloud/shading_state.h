// The light values that the cloud shading carries from texel to texel, row to row and frame to
// frame: one set per running saver, outside the cloud field object.
#pragma once
#include <cstdint>
#include <vector>

namespace halvarn {

struct ShadingState {
  // Running light along the scan, 128..600 once the first texel is shaded; 0 before.
  std::int32_t lightLevel = 0;
  // One smoothed light value per texel column, 128..600; 0 means the column has none yet.
  // Only the shading writes them: it looks the values up in tables sized for that range.
  std::vector<std::int32_t> lightColumns;

  // The column values for a texture of the given width. They are created, all 0, by the first
  // shading; a texture of another width (a scene set-up retried with another size) gets them
  // created afresh at its width, since another width's columns say nothing about it.
  std::int32_t* LightColumnsFor(std::int32_t width);
};

}  // namespace halvarn

// The per-texel cloud shading loop: crossfade, colour lookup, running light, store.
#pragma once
#include <cstdint>

#include "cloud/colour_table.h"
#include "cloud/shading_state.h"
#include "cloud/texel_packers.h"

namespace halvarn {

// One frame's shading inputs; see CCloudField for the fields' layout.
struct ShadeJob {
  const std::int16_t* fromField;
  const std::int16_t* toField;
  std::int32_t width;
  std::int32_t height;
  std::int32_t fadePos;  // 0..255
  const ColourTable& colorTable;
  TexelPacker packer;
  std::uint8_t* bits;
  std::int32_t pitch;
  ShadingState& shading;  // carried over from the last frame, and on to the next
};

// Shades width x height texels row by row (row y starts at bits + y * pitch), carrying
// job.shading.lightLevel along the scan and job.shading.lightColumns down the columns.
using TexelShader = void (*)(const ShadeJob& job);

// The shading loop with packer's store compiled in when it is one of the three texel packers,
// else one that calls job.packer for every texel.
TexelShader ShaderFor(TexelPacker packer);

}  // namespace halvarn

// CCloudField: the two crossfaded cloud density fields, their generator and the per-frame
// cloud texture update.
#pragma once
#include <cstdint>
#include <vector>

#include "cloud/colour_table.h"
#include "cloud/texel_packers.h"
#include "cloud/texel_shading.h"

namespace halvarn {

class CCloudField {
 public:
  // edge: texture edge in texels. Anything but a power of two from 32 to 1024 is taken as 128,
  // so the buffers always fit the pyramid the generator builds. Generates fromField and then
  // toField, drawing from the shared random sequence in that order.
  CCloudField(std::int32_t edge, TexelPacker packer);
  CCloudField(const CCloudField&) = delete;
  CCloudField& operator=(const CCloudField&) = delete;

  // Fills the width x height field in dst (fromField or toField) with a fresh fractal field of
  // values 0..255, using workField as scratch.
  void GenerateField(std::int16_t* dst);

  // One frame: PrepareFrame, then ShadeTexels. bits is the first byte of the locked texture
  // level, pitch the bytes from one row's start to the next (at least width texels).
  void UpdateTexture(std::uint8_t* bits, std::int32_t pitch);

  // The frame's steps before the texels: eases threshold, re-picks targetThreshold and
  // fadeStep when Params().frameCounter is 1000 or 0, rebuilds colorTable, advances the
  // crossfade and, when it completes, swaps the fields and regenerates toField.
  void PrepareFrame();

  // Shades every texel from the fields, colorTable and the process's shading state and stores
  // it through packer; bytes between rows are left alone.
  void ShadeTexels(std::uint8_t* bits, std::int32_t pitch);

  std::int32_t width;
  std::int32_t height;
  // Each buffer holds (height + 1) x width cells: the field, then a spare row.
  std::int16_t* fromField;  // shown at crossfade position 0
  std::int16_t* toField;    // shown at crossfade position 256
  std::int16_t* workField;  // generator scratch
  TexelPacker packer;
  ColourTable colorTable;  // rebuilt every frame
  std::int32_t fadePos;    // crossfade position, 0..255 between frames
  std::int32_t fadeStep;   // crossfade advance per frame, 1..5
  double threshold;        // cloudiness threshold on the 0..255 field scale
  double targetThreshold;  // what threshold eases toward

 private:
  std::vector<std::int16_t> buffers_[3];
  TexelShader shader_;  // the row loop bound to packer
};

}  // namespace halvarn

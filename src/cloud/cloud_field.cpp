// Cloud field construction, the fractal field generator and the per-frame texture update.
#include "cloud/cloud_field.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cloud/field_passes.h"
#include "cloud/shared_random.h"
#include "settings/saver_params.h"
#include "settings/settings_mapping.h"

namespace halvarn {

namespace {

// The generator refines from an 8 x 8 grid; the largest pyramid (edge 1024) has 7 levels
// below the full size.
constexpr std::int32_t kCoarsestEdge = 8;
constexpr std::int32_t kMaxLevels = 8;
// Cleared at the start of a generation: covers the coarsest level of every supported edge.
constexpr std::int32_t kClearedCells = 1024;

}  // namespace

CCloudField::CCloudField(std::int32_t edge, TexelPacker packer)
    : width(SupportedTextureSize(edge)),
      height(width),
      packer(packer),
      colorTable{},
      fadePos(0),
      fadeStep(1),
      shader_(ShaderFor(packer)) {
  const std::int32_t cloudiness = Params().cloudiness;
  threshold = cloudiness != 0 ? cloudiness : 100.0;
  targetThreshold = cloudiness != 0 ? cloudiness : 200.0;
  for (auto& buffer : buffers_) buffer.assign(static_cast<std::size_t>((height + 1) * width), 0);
  fromField = buffers_[0].data();
  toField = buffers_[1].data();
  workField = buffers_[2].data();
  GenerateField(fromField);
  GenerateField(toField);
}

void CCloudField::GenerateField(std::int16_t* dst) {
  std::int32_t levelWidth[kMaxLevels];
  std::int32_t levelHeight[kMaxLevels];
  std::int32_t levels = 0;  // below the full size
  levelWidth[0] = width;
  levelHeight[0] = height;
  while (levelWidth[levels] > kCoarsestEdge && levelHeight[levels] > kCoarsestEdge) {
    levelWidth[levels + 1] = (levelWidth[levels] + 1) / 2;
    levelHeight[levels + 1] = (levelHeight[levels] + 1) / 2;
    ++levels;
  }

  std::fill_n(dst, kClearedCells, std::int16_t{0});
  // Levels alternate between dst and workField; the amplitude follows the count of steps still
  // to run (the last two use 200, the rest 500), divided by the step's position 1, 2, 3, ...
  std::int16_t* grid = dst;
  std::int16_t* finer = workField;
  std::int32_t divisor = 1;
  for (std::int32_t remaining = levels; remaining > 0; --remaining) {
    const std::int32_t amplitude = (remaining > 2 ? 500 : 200) / divisor++;
    PerturbAndSmooth(grid, levelWidth[remaining], levelHeight[remaining], amplitude);
    UpsampleField(grid, finer, levelWidth[remaining], levelHeight[remaining]);
    std::swap(grid, finer);
  }
  // With an odd count of levels the full-size field landed in workField.
  if (grid != dst) std::copy_n(grid, width * height, dst);
  NormalizeField(dst, width * height);
}

void CCloudField::UpdateTexture(std::uint8_t* bits, std::int32_t pitch) {
  PrepareFrame();
  ShadeTexels(bits, pitch);
}

void CCloudField::PrepareFrame() {
  const SaverParams& params = Params();
  // A live value outside 0..100 would make the easing divisor 0 or negative.
  const std::int32_t changeSpeed = BoundedChangeSpeed(params.changeSpeed);

  // Eases toward the old target even on a frame that re-picks it.
  threshold = threshold + (targetThreshold - threshold) / (101 - changeSpeed) * 0.1;

  if (params.frameCounter == 1000 || params.frameCounter == 0) {
    fadeStep = changeSpeed / 25 + 1;
    const std::int32_t r = SharedRandom();
    if (params.cloudiness == 0) {
      targetThreshold = r * (100.0 / 32767) + 100;
    } else {
      targetThreshold = r * (20.0 / 32767) + params.cloudiness - 10;
    }
  }

  BuildColorTable(threshold, colorTable);

  fadePos += fadeStep;
  if (fadePos >= 256) {
    // The new fromField is the field this frame has fully faded to, so the picture goes on
    // without a jump; the buffer that held the old fromField receives the next field.
    std::swap(fromField, toField);
    fadePos = 0;
    GenerateField(toField);
  }
}

void CCloudField::ShadeTexels(std::uint8_t* bits, std::int32_t pitch) {
  shader_(ShadeJob{fromField, toField, width, height, fadePos, colorTable, packer, bits, pitch});
}

}  // namespace halvarn

// Cloud field construction, the fractal field generator and the per-frame texture update.
#include "cloud/cloud_field.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <utility>

#include "cloud/field_passes.h"
#include "settings/settings_mapping.h"

namespace halvarn {

namespace {

// The generator refines from an 8 x 8 grid; the largest pyramid (edge 1024) has 7 levels
// below the full size.
constexpr std::int32_t kCoarsestEdge = 8;
// Cleared at the start of a generation: covers the coarsest level of every supported edge.
constexpr std::int32_t kClearedCells = 1024;

}  // namespace

CCloudField::CCloudField(std::int32_t edge, TexelPacker packer, const SaverParams& params, RandomSequence& random,
                         ShadingState& shading, bool backgroundGeneration)
    : width(SupportedTextureSize(edge)),
      height(width),
      packer(packer),
      colorTable{},
      fadePos(0),
      fadeStep(1),
      params_(params),
      random_(random),
      shading_(shading),
      shader_(ShaderFor(packer)),
      backgroundGeneration_(backgroundGeneration) {
  const std::int32_t cloudiness = params_.cloudiness;
  threshold = cloudiness != 0 ? cloudiness : 100.0;
  targetThreshold = cloudiness != 0 ? cloudiness : 200.0;
  // The field cells are left unfilled: the generator writes every cell before it reads it, so
  // their pages are first touched by whichever thread makes the field, not here. The spare row
  // is no field's, so nothing writes it: it is zeroed, as it always was, to stay the same bytes.
  const auto fieldCells = static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
  for (auto& buffer : buffers_) {
    buffer.reset(new std::int16_t[fieldCells + static_cast<std::size_t>(width)]);
    std::fill_n(buffer.get() + fieldCells, width, std::int16_t{0});
  }
  fromField = buffers_[0].get();
  toField = buffers_[1].get();
  workField = buffers_[2].get();
  if (backgroundGeneration_) {
    // Both fields go to the thread, first fromField, then toField, so the caller's set-up goes
    // on while they are made; the first frame waits only for fromField.
    firstField_ = StartField(fromField);
    pendingField_ = StartField(toField);
  } else {
    GenerateField(fromField);
    GenerateField(toField);
  }
}

CCloudField::~CCloudField() { WaitForField(); }

CCloudField::Pyramid CCloudField::LevelPyramid() const {
  Pyramid pyramid;
  pyramid.width[0] = width;
  pyramid.height[0] = height;
  while (pyramid.width[pyramid.levels] > kCoarsestEdge && pyramid.height[pyramid.levels] > kCoarsestEdge) {
    pyramid.width[pyramid.levels + 1] = (pyramid.width[pyramid.levels] + 1) / 2;
    pyramid.height[pyramid.levels + 1] = (pyramid.height[pyramid.levels] + 1) / 2;
    ++pyramid.levels;
  }
  return pyramid;
}

std::uint64_t CCloudField::DrawsPerField() const {
  // One draw per cell of every level below the full size.
  const Pyramid pyramid = LevelPyramid();
  std::uint64_t draws = 0;
  for (std::int32_t level = 1; level <= pyramid.levels; ++level) {
    draws += static_cast<std::uint64_t>(pyramid.width[level]) * static_cast<std::uint64_t>(pyramid.height[level]);
  }
  return draws;
}

void CCloudField::GenerateField(std::int16_t* dst) {
  WaitForField();  // a field in the making has workField
  Generate(dst, workField, random_);
}

void CCloudField::Generate(std::int16_t* dst, std::int16_t* scratch, RandomSequence& random) const {
  const Pyramid pyramid = LevelPyramid();
  std::fill_n(dst, kClearedCells, std::int16_t{0});
  // Levels alternate between dst and scratch; the amplitude follows the count of steps still
  // to run (the last two use 200, the rest 500), divided by the step's position 1, 2, 3, ...
  std::int16_t* grid = dst;
  std::int16_t* finer = scratch;
  std::int32_t divisor = 1;
  for (std::int32_t remaining = pyramid.levels; remaining > 0; --remaining) {
    const std::int32_t amplitude = (remaining > 2 ? 500 : 200) / divisor++;
    PerturbAndSmooth(grid, pyramid.width[remaining], pyramid.height[remaining], amplitude, random);
    UpsampleField(grid, finer, pyramid.width[remaining], pyramid.height[remaining]);
    std::swap(grid, finer);
  }
  // With an odd count of levels the full-size field landed in scratch.
  if (grid != dst) std::copy_n(grid, width * height, dst);
  NormalizeField(dst, width * height);
}

std::future<void> CCloudField::StartField(std::int16_t* dst) {
  // The generator's draws are the next ones of the sequence: it takes the sequence as it
  // stands, and the sequence moves on past them, so every later draw keeps its value. The
  // worker runs its jobs in order, so fields handed over one after another share workField.
  RandomSequence random = random_;
  random_.Skip(DrawsPerField());
  try {
    return fieldMaker_.Run([this, dst, random]() mutable { Generate(dst, workField, random); });
  } catch (const std::system_error&) {
    WaitFirstField();  // a field already handed over uses workField
    Generate(dst, workField, random);  // no thread to be had: the same field, made here
    return {};
  }
}

void CCloudField::WaitFirstField() {
  if (firstField_.valid()) firstField_.get();
}

void CCloudField::WaitForField() {
  WaitFirstField();
  if (pendingField_.valid()) pendingField_.get();
}

void CCloudField::UpdateTexture(std::uint8_t* bits, std::int32_t pitch) {
  PrepareFrame();
  ShadeTexels(bits, pitch);
}

void CCloudField::PrepareFrame() {
  const SaverParams& params = params_;
  // A live value outside 0..100 would make the easing divisor 0 or negative.
  const std::int32_t changeSpeed = BoundedChangeSpeed(params.changeSpeed);

  // Eases toward the old target even on a frame that re-picks it.
  threshold = threshold + (targetThreshold - threshold) / (101 - changeSpeed) * 0.1;

  if (params.frameCounter == 1000 || params.frameCounter == 0) {
    fadeStep = changeSpeed / 25 + 1;
    const std::int32_t r = random_.Next();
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
    WaitForField();  // the field about to be shown in full
    std::swap(fromField, toField);
    fadePos = 0;
    if (backgroundGeneration_) {
      pendingField_ = StartField(toField);
    } else {
      GenerateField(toField);
    }
  }
}

void CCloudField::ShadeTexels(std::uint8_t* bits, std::int32_t pitch) {
  // At position 0 toField weighs nothing: (256 - 0) x a + 0 x b is the same with b = a, so a
  // field still in the making is not read, and the next frame, which needs it, waits for it.
  WaitFirstField();
  if (fadePos == 0 && pendingField_.valid()) {
    shader_(ShadeJob{fromField, fromField, width, height, fadePos, colorTable, packer, bits, pitch, shading_});
    return;
  }
  WaitForField();
  shader_(ShadeJob{fromField, toField, width, height, fadePos, colorTable, packer, bits, pitch, shading_});
}

}  // namespace halvarn

// Shared set-up of the cloud tests: a fresh process state, checksums, and frames driven the way
// the renderer drives them.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "cloud/shading_state.h"
#include "cloud/shared_random.h"
#include "cloud/texel_packers.h"
#include "settings/saver_params.h"

namespace halvarn {

// The state a fresh process starts from: default parameters, the random sequence at its start,
// no light values.
inline void StartFreshProcess() {
  ResetParams();
  ResetSharedRandom();
  ResetShadingState();
}

// Every test starts as a fresh process would.
class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshProcess(); }
};

// CRC-32 of raw bytes: any single changed bit changes it.
inline std::uint32_t Crc(const void* data, std::size_t bytes, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(bytes)));
}

inline std::uint32_t FieldCrc(const std::int16_t* field, std::int32_t edge) {
  return Crc(field, static_cast<std::size_t>(edge) * edge * sizeof(std::int16_t));
}

// The frame counter step of the wind, which runs before the texture update in every frame:
// counting up, and at 1000 drawing the two random wind targets and starting again from 0.
inline void StepFrameCounter() {
  SaverParams& params = Params();
  const std::int32_t old = params.frameCounter;
  params.frameCounter = old + 1;
  if (old == 1000) {
    SharedRandom();
    SharedRandom();
    params.frameCounter = 0;
  }
}

struct TexelFormat {
  const char* name;
  TexelPacker packer;
  std::int32_t bytesPerTexel;
};

inline const TexelFormat kFormats[] = {
    {"A8R8G8B8", PackA8R8G8B8, 4},
    {"A8L8", PackA8L8, 2},
    {"A4R4G4B4", PackA4R4G4B4, 2},
};

}  // namespace halvarn

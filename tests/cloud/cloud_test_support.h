// Shared set-up of the cloud tests: a fresh running saver, checksums, and frames driven the way
// the renderer drives them.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "cloud/cloud_field.h"
#include "cloud/texel_packers.h"
#include "render/running_saver.h"
#include "settings/memory_settings_store.h"

namespace halvarn {

// The state a new process starts from: a running saver on an empty store, with default
// parameters, the random sequence at its start and no light values.
struct FreshSaver {
  // A field drawing on this saver's parameters, random sequence and shading state.
  CCloudField Field(std::int32_t edge, TexelPacker packer, bool backgroundGeneration = false) {
    return CCloudField(edge, packer, saver.params, saver.random, saver.shading, backgroundGeneration);
  }

  MemorySettingsStore settings;
  RunningSaver saver{settings};
};

// Every test starts as a fresh process would.
class CloudTest : public ::testing::Test, protected FreshSaver {};

// CRC-32 of raw bytes: any single changed bit changes it.
inline std::uint32_t Crc(const void* data, std::size_t bytes, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(bytes)));
}

inline std::uint32_t FieldCrc(const std::int16_t* field, std::int32_t edge) {
  return Crc(field, static_cast<std::size_t>(edge) * edge * sizeof(std::int16_t));
}

// The frame counter step of the wind, which runs before the texture update in every frame:
// counting up, and at 1000 drawing the two random wind targets and starting again from 0.
inline void StepFrameCounter(RunningSaver& saver) {
  SaverParams& params = saver.params;
  const std::int32_t old = params.frameCounter;
  params.frameCounter = old + 1;
  if (old == 1000) {
    saver.random.Next();
    saver.random.Next();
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

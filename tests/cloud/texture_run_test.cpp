// Long runs of frames as the renderer drives them: golden textures, and the texture update
// bit-identical to the plain per-texel loop in every texel format.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench/cloud/plain_update_texture.h"
#include "cloud/cloud_field.h"
#include "cloud_test_support.h"

namespace halvarn {
namespace {

using TextureRunTest = CloudTest;

struct RunSettings {
  std::int32_t edge;
  TexelPacker packer;
  std::int32_t bytesPerTexel;
  std::int32_t cloudiness;
  std::int32_t changeSpeed;
  std::int32_t padding;  // bytes between rows
};

using Update = void (*)(CCloudField& field, ShadingState& shading, std::uint8_t* bits, std::int32_t pitch);

void RealUpdate(CCloudField& field, ShadingState&, std::uint8_t* bits, std::int32_t pitch) {
  field.UpdateTexture(bits, pitch);
}

// Runs frames on the saver as a fresh process has it, each preceded by the wind's frame
// counter step, and returns the CRC of every frame's texture bytes (gaps between rows included).
std::vector<std::uint32_t> RunFrames(FreshSaver& fresh, const RunSettings& run, std::int32_t frames, Update update,
                                     bool backgroundGeneration = false) {
  RunningSaver& saver = fresh.saver;
  saver.params.cloudiness = run.cloudiness;
  saver.params.changeSpeed = run.changeSpeed;
  CCloudField field = fresh.Field(run.edge, run.packer, backgroundGeneration);
  const std::int32_t pitch = run.edge * run.bytesPerTexel + run.padding;
  std::vector<std::uint8_t> texture(static_cast<std::size_t>(pitch) * run.edge, 0xA5);
  std::vector<std::uint32_t> crcs;
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    StepFrameCounter(saver);
    update(field, saver.shading, texture.data(), pitch);
    crcs.push_back(Crc(texture.data(), texture.size()));
  }
  const ShadingState& shading = saver.shading;
  crcs.push_back(static_cast<std::uint32_t>(shading.lightLevel));
  crcs.push_back(Crc(shading.lightColumns.data(), shading.lightColumns.size() * sizeof(std::int32_t)));
  return crcs;
}

std::uint32_t Combined(const std::vector<std::uint32_t>& crcs) {
  return Crc(crcs.data(), crcs.size() * sizeof(std::uint32_t));
}

TEST_F(TextureRunTest, GoldenTexturesOverTwoRepickCycles) {
  // 2100 frames: the first-frame re-pick, the re-picks at counters 1000 and 0 twice, and many
  // completed crossfades; every frame's texture goes into the checksum.
  const struct {
    const char* name;
    RunSettings run;
    std::uint32_t crc;
  } cases[] = {
      {"A8R8G8B8 random", {128, PackA8R8G8B8, 4, 0, 50, 0}, 3540300110u},
      {"A8L8 random", {128, PackA8L8, 2, 0, 50, 0}, 4169650299u},
      {"A4R4G4B4 random", {128, PackA4R4G4B4, 2, 0, 50, 0}, 3434692406u},
      {"A8R8G8B8 high, fastest", {128, PackA8R8G8B8, 4, 80, 100, 0}, 899966868u},
      {"A8L8 low, slowest", {128, PackA8L8, 2, 200, 0, 0}, 1157973563u},
  };
  for (const auto& c : cases) {
    FreshSaver fresh;
    EXPECT_EQ(Combined(RunFrames(fresh, c.run, 2100, RealUpdate)), c.crc) << c.name;
  }
}

TEST_F(TextureRunTest, FieldsMadeOnAThreadGiveTheSameFramesAndDraws) {
  // The golden run above, and edges with an odd and an even count of levels: every frame's
  // texture, the light state and the next draw of the random sequence after the run.
  const struct {
    const char* name;
    RunSettings run;
    std::int32_t frames;
  } cases[] = {
      {"A8R8G8B8 random", {128, PackA8R8G8B8, 4, 0, 50, 0}, 2100},
      {"A8L8 256 fastest", {256, PackA8L8, 2, 80, 100, 2}, 300},
      {"A4R4G4B4 512 fastest", {512, PackA4R4G4B4, 2, 0, 100, 0}, 60},
  };
  for (const auto& c : cases) {
    FreshSaver inFrameSaver, onThreadSaver;
    const std::vector<std::uint32_t> inFrame = RunFrames(inFrameSaver, c.run, c.frames, RealUpdate);
    const std::int32_t nextInFrame = inFrameSaver.saver.random.Next();
    const std::vector<std::uint32_t> onThread = RunFrames(onThreadSaver, c.run, c.frames, RealUpdate, true);
    const std::int32_t nextOnThread = onThreadSaver.saver.random.Next();
    ASSERT_EQ(onThread.size(), inFrame.size());
    for (std::size_t frame = 0; frame < inFrame.size(); ++frame) {
      ASSERT_EQ(onThread[frame], inFrame[frame]) << c.name << " frame " << frame;
    }
    EXPECT_EQ(nextOnThread, nextInFrame) << c.name;
  }
  FreshSaver fresh;
  EXPECT_EQ(Combined(RunFrames(fresh, cases[0].run, cases[0].frames, RealUpdate, true)), 3540300110u);
}

// A packer that is none of the three: the update has to call it for every texel.
void ForeignPacker(std::uint8_t*& cursor, std::uint32_t colour) { PackA4R4G4B4(cursor, colour ^ 0x00FF00FFu); }

TEST_F(TextureRunTest, MatchesThePlainLoopFrameByFrame) {
  const struct {
    const char* name;
    RunSettings run;
    std::int32_t frames;
  } cases[] = {
      {"A8R8G8B8", {128, PackA8R8G8B8, 4, 0, 100, 0}, 1100},
      {"A8L8", {128, PackA8L8, 2, 150, 100, 6}, 1100},
      {"A4R4G4B4", {128, PackA4R4G4B4, 2, 80, 75, 2}, 1100},
      {"foreign packer", {64, ForeignPacker, 2, 0, 100, 0}, 300},
      {"A8R8G8B8 512, rows in chunks", {512, PackA8R8G8B8, 4, 200, 100, 4}, 60},
  };
  for (const auto& c : cases) {
    FreshSaver realSaver, plainSaver;
    const std::vector<std::uint32_t> real = RunFrames(realSaver, c.run, c.frames, RealUpdate);
    const std::vector<std::uint32_t> plain = RunFrames(plainSaver, c.run, c.frames, PlainUpdateTexture);
    ASSERT_EQ(real.size(), plain.size());
    for (std::size_t frame = 0; frame < real.size(); ++frame) {
      ASSERT_EQ(real[frame], plain[frame]) << c.name << " frame " << frame;
    }
  }
}

}  // namespace
}  // namespace halvarn

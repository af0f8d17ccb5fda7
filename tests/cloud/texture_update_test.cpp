// The per-frame texture update: threshold easing and re-pick, colour table, crossfade, light
// and texel stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cloud/cloud_field.h"
#include "cloud/colour_table.h"
#include "cloud_test_support.h"

namespace halvarn {
namespace {

using TextureUpdateTest = CloudTest;

std::uint32_t Alpha(std::uint32_t colour) { return colour >> 24; }
std::uint32_t GreyOf(std::uint32_t colour) { return (colour >> 8) & 0xFF; }

TEST_F(TextureUpdateTest, ColourTableFollowsTheThreshold) {
  const struct {
    double threshold;
    std::int32_t index;
    std::uint32_t alpha;
    std::uint32_t grey;
  } cases[] = {
      {150, 0, 0, 0},        {150, 149, 0, 0},     {150, 150, 0, 170},   {150, 151, 13, 170},
      {150, 160, 130, 170},  {150, 169, 247, 170}, {150, 170, 255, 170}, {150, 200, 255, 144},
      {150, 255, 255, 96},   {150.5, 150, 0, 0},   {150.5, 151, 6, 170}, {150.5, 152, 19, 170},
      {80, 79, 0, 0},        {80, 80, 0, 170},     {80, 100, 255, 170},  {80, 255, 255, 35},
  };
  for (const auto& c : cases) {
    ColourTable table;
    BuildColorTable(c.threshold, table);
    const std::uint32_t entry = table[c.index];
    EXPECT_EQ(Alpha(entry), c.alpha) << c.threshold << " entry " << c.index;
    EXPECT_EQ(GreyOf(entry), c.grey) << c.threshold << " entry " << c.index;
    EXPECT_EQ(entry & 0xFF, c.grey) << "grey entries";
    EXPECT_EQ((entry >> 16) & 0xFF, c.grey) << "grey entries";
  }
  ColourTable table;
  BuildColorTable(150, table);
  EXPECT_TRUE(std::all_of(table.begin(), table.begin() + 150, [](std::uint32_t e) { return e == 0; }));
}

TEST_F(TextureUpdateTest, ChangeSpeedSetsEasingAndCrossfadeStep) {
  // fadeStep and the frames one crossfade takes (one new field each), and the first easing
  // step from 100 toward 200. Live values outside 0..100 act as the nearest bound.
  const struct {
    std::int32_t changeSpeed;
    std::int32_t fadeStep;
    std::int32_t framesPerField;
    std::int32_t easingDivisor;
  } cases[] = {
      {0, 1, 256, 101},  {24, 1, 256, 77}, {25, 2, 128, 76},  {49, 2, 128, 52}, {50, 3, 86, 51},
      {74, 3, 86, 27},   {75, 4, 64, 26},  {99, 4, 64, 2},    {100, 5, 52, 1},  {101, 5, 52, 1},
      {100000, 5, 52, 1}, {-1, 1, 256, 101}, {-100000, 1, 256, 101},
  };
  for (const auto& c : cases) {
    saver.params = SaverParams{};
    saver.params.changeSpeed = c.changeSpeed;
    CCloudField field = Field(32, PackA8R8G8B8);
    field.targetThreshold = 200.0;
    field.threshold = 100.0;
    field.PrepareFrame();  // the first frame: counter 1000 re-picks fadeStep
    EXPECT_EQ(field.fadeStep, c.fadeStep) << c.changeSpeed;
    EXPECT_EQ(field.threshold, 100.0 + 100.0 / c.easingDivisor * 0.1) << c.changeSpeed;

    saver.params.frameCounter = 500;
    std::int32_t frames = 1;
    while (field.fadePos != 0) {
      field.PrepareFrame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesPerField) << c.changeSpeed;
  }
}

TEST_F(TextureUpdateTest, RepicksTargetOnlyOnCounter1000And0) {
  // r is the first value of a reset sequence, 41; the re-pick draws exactly one value.
  const struct {
    std::int32_t frameCounter;
    std::int32_t cloudiness;
    double target;
    std::int32_t nextDraw;
  } cases[] = {
      {1000, 0, 41 * (100.0 / 32767) + 100, 18467},
      {0, 0, 41 * (100.0 / 32767) + 100, 18467},
      {1000, 150, 41 * (20.0 / 32767) + 150 - 10, 18467},
      {0, 80, 41 * (20.0 / 32767) + 80 - 10, 18467},
      {0, 200, 41 * (20.0 / 32767) + 200 - 10, 18467},
      {1, 0, 123.0, 41},
      {999, 150, 123.0, 41},
      {1001, 0, 123.0, 41},
  };
  for (const auto& c : cases) {
    saver.params = SaverParams{};
    saver.params.changeSpeed = 75;
    CCloudField field = Field(32, PackA8R8G8B8);
    field.targetThreshold = 123.0;
    saver.params.frameCounter = c.frameCounter;
    saver.params.cloudiness = c.cloudiness;
    saver.random = RandomSequence();
    field.PrepareFrame();
    EXPECT_EQ(field.targetThreshold, c.target) << c.frameCounter << "/" << c.cloudiness;
    EXPECT_EQ(field.fadeStep, c.nextDraw == 41 ? 1 : 4) << c.frameCounter;
    EXPECT_EQ(saver.random.Next(), c.nextDraw) << c.frameCounter;
  }
}

TEST_F(TextureUpdateTest, CompletedCrossfadeSwapsAndRegeneratesTo) {
  CCloudField field = Field(64, PackA8R8G8B8);
  const std::vector<std::int16_t> oldTo(field.toField, field.toField + 64 * 64);
  std::int16_t* const oldFromBuffer = field.fromField;
  saver.params.frameCounter = 500;
  field.fadeStep = 3;
  field.fadePos = 252;
  field.PrepareFrame();
  EXPECT_EQ(field.fadePos, 255);  // not yet
  field.PrepareFrame();
  EXPECT_EQ(field.fadePos, 0);
  EXPECT_TRUE(std::equal(oldTo.begin(), oldTo.end(), field.fromField));
  EXPECT_EQ(field.toField, oldFromBuffer);

  // The new toField is the third field of the sequence.
  saver.random = RandomSequence();
  CCloudField replay = Field(64, PackA8R8G8B8);
  replay.GenerateField(replay.fromField);
  EXPECT_EQ(FieldCrc(field.toField, 64), FieldCrc(replay.fromField, 64));
}

// A 32 x 32 field whose two fields hold one value everywhere, with the colour table of the
// given threshold, ready to shade.
class UniformFieldTest : public CloudTest {
 protected:
  void Fill(std::int16_t from, std::int16_t to, double threshold) {
    std::fill_n(field.fromField, 32 * 32, from);
    std::fill_n(field.toField, 32 * 32, to);
    BuildColorTable(threshold, field.colorTable);
  }
  // Shades into A8R8G8B8 texels and returns them.
  std::vector<std::uint32_t> Shade() {
    std::vector<std::uint32_t> texels(32 * 32);
    field.ShadeTexels(reinterpret_cast<std::uint8_t*>(texels.data()), 32 * 4);
    return texels;
  }
  CCloudField field = Field(32, PackA8R8G8B8);
};

TEST_F(UniformFieldTest, BlendIndexIsBits8To15OfTheCrossfade) {
  const struct {
    std::int16_t from;
    std::int16_t to;
    std::int32_t fadePos;
    std::uint32_t index;
  } cases[] = {
      {200, 100, 128, 150}, {77, 5, 0, 77},   {255, 255, 0, 255}, {255, 255, 200, 255},
      {255, 0, 0, 255},     {10, 250, 255, 249}, {-3, 0, 0, 253},  {-3, 100, 128, 48},
  };
  for (const auto& c : cases) {
    std::fill_n(field.fromField, 32 * 32, c.from);
    std::fill_n(field.toField, 32 * 32, c.to);
    for (std::uint32_t n = 0; n < 256; ++n) field.colorTable[n] = n << 24;  // alpha tells the index
    field.fadePos = c.fadePos;
    EXPECT_EQ(Alpha(Shade()[0]), c.index) << c.from << "," << c.to << " at " << c.fadePos;
  }
}

TEST_F(UniformFieldTest, LightRunsAlongTheScanAndDownTheColumns) {
  const struct {
    const char* name;
    std::int16_t cell;  // at threshold 150
    std::int32_t lightLevel;
    std::int32_t column0;  // 0: no value yet
    std::vector<std::uint32_t> alphaGrey;  // alpha and grey of texels 0, 1, ... of row 0
    std::int32_t finalLevel;
  } cases[] = {
      // Clear sky: light 450, 600, 600 (capped); the first texel's grey is (112 + 250) / 3.
      {"clear sky", 0, 0, 0, {0, 120, 0, 150, 0, 150}, 600},
      // Thin cloud of grey 170 at light 600: (200 + 340 + 250) / 3 = 263, stored as 255.
      {"grey capped", 150, 0, 0, {0, 234, 0, 255, 0, 255}, 600},
      // Opaque cloud from 600: light 569, 540, 512, 485, ... down to 128, where it stays.
      {"opaque run", 255, 600, 0, {255, 207, 255, 201, 255, 195, 255, 190}, 128},
      // Light 128 with grey 170 gives 199.
      {"dense floor", 169, 128, 0, {247, 199, 247, 199}, 128},
      // A column value of 128 with light 600 gives (896 + 600) / 8 = 187 and grey 89.
      {"column blend", 0, 150, 128, {0, 89}, 600},
  };
  for (const auto& c : cases) {
    saver.shading = ShadingState{};
    saver.shading.lightLevel = c.lightLevel;
    saver.shading.lightColumns.assign(32, 0);
    saver.shading.lightColumns[0] = c.column0;
    Fill(c.cell, c.cell, 150);
    field.fadePos = 0;
    const std::vector<std::uint32_t> texels = Shade();
    for (std::size_t i = 0; i < c.alphaGrey.size() / 2; ++i) {
      EXPECT_EQ(Alpha(texels[i]), c.alphaGrey[2 * i]) << c.name << " texel " << i;
      EXPECT_EQ(GreyOf(texels[i]), c.alphaGrey[2 * i + 1]) << c.name << " texel " << i;
    }
    EXPECT_EQ(saver.shading.lightLevel, c.finalLevel) << c.name;
  }
}

TEST_F(UniformFieldTest, LightColumnsFollowTheTextureWidth) {
  // A scene set-up retried with another texture size gets columns of its own width, all
  // without a value, instead of reading or writing past the old ones.
  Fill(255, 255, 150);
  Shade();  // dense cloud: every column of the 32-wide texture ends at 128
  ASSERT_EQ(saver.shading.lightColumns.size(), 32u);
  ASSERT_EQ(saver.shading.lightColumns[0], 128);

  CCloudField wider = Field(64, PackA8R8G8B8);
  std::fill_n(wider.fromField, 64 * 64, std::int16_t{255});
  std::fill_n(wider.toField, 64 * 64, std::int16_t{255});
  BuildColorTable(150, wider.colorTable);
  wider.fadePos = 0;
  saver.shading.lightLevel = 600;
  std::vector<std::uint32_t> texels(64 * 64);
  wider.ShadeTexels(reinterpret_cast<std::uint8_t*>(texels.data()), 64 * 4);
  EXPECT_EQ(saver.shading.lightColumns.size(), 64u);
  EXPECT_EQ(GreyOf(texels[0]), 207u);  // light 569, not blended with an old column value
}

TEST_F(TextureUpdateTest, RowsStartAtThePitchAndGapsStayUntouched) {
  for (const TexelFormat& format : kFormats) {
    const std::int32_t edge = 32;
    const std::int32_t rowBytes = edge * format.bytesPerTexel;

    auto render = [&](std::int32_t pitch) {
      FreshSaver fresh;
      CCloudField field = fresh.Field(edge, format.packer);
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch) * edge, 0xCD);
      for (int frame = 0; frame < 3; ++frame) {
        StepFrameCounter(fresh.saver);
        field.UpdateTexture(bytes.data(), pitch);
      }
      return bytes;
    };
    const std::vector<std::uint8_t> tight = render(rowBytes);
    const std::int32_t pitch = rowBytes + 12;
    const std::vector<std::uint8_t> padded = render(pitch);
    for (std::int32_t y = 0; y < edge; ++y) {
      const auto row = padded.begin() + y * pitch;
      EXPECT_TRUE(std::equal(row, row + rowBytes, tight.begin() + y * rowBytes)) << format.name << " row " << y;
      EXPECT_TRUE(std::all_of(row + rowBytes, row + pitch, [](std::uint8_t b) { return b == 0xCD; }))
          << format.name << " gap after row " << y;
    }
  }
}

TEST_F(TextureUpdateTest, A8L8TexelsHoldGreyThenAlpha) {
  CCloudField field = Field(32, PackA8L8);
  std::fill_n(field.fromField, 32 * 32, std::int16_t{169});
  std::fill_n(field.toField, 32 * 32, std::int16_t{169});
  BuildColorTable(150, field.colorTable);
  field.fadePos = 0;
  saver.shading.lightLevel = 128;
  std::vector<std::uint8_t> bytes(32 * 32 * 2);
  field.ShadeTexels(bytes.data(), 32 * 2);
  EXPECT_EQ(bytes[0], 199);  // grey
  EXPECT_EQ(bytes[1], 247);  // alpha
}

}  // namespace
}  // namespace halvarn

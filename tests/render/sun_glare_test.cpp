// Sun glare: the sun rectangle, the byte comparison, the opacity and its maximum, and the measurement's device steps.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "recording_graphics.h"
#include "recording_messages.h"
#include "render/frame_chain.h"
#include "render/running_saver.h"
#include "render/sun_glare.h"
#include "settings/memory_settings_store.h"

namespace halvarn::testing {
namespace {

struct RectCase {
  std::uint32_t width, height;
  Rect sun;
};

class SunRectTable : public ::testing::TestWithParam<RectCase> {};

TEST_P(SunRectTable, SitsNearTheUpperLeft) {
  const Rect rect = SunRect({PixelFormat::X8R8G8B8, GetParam().width, GetParam().height});
  const Rect& expected = GetParam().sun;
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int>{expected.left, expected.top, expected.right, expected.bottom}));
}

INSTANTIATE_TEST_SUITE_P(Views, SunRectTable,
                         ::testing::Values(RectCase{800, 600, {80, 66, 152, 144}},
                                           RectCase{1024, 768, {102, 84, 194, 184}}));

class GlareOpacityTest : public ::testing::Test {
 protected:
  std::int32_t Alpha(double sum, std::int32_t sunPitch, std::int32_t rows) {
    return GlareAlphaFromSum(sunCover_, sum, sunPitch, rows);
  }
  SunCoverState sunCover_;  // unset, as a new saver has it
};

// 800 × 600 in a 32-bit format: 72 × 78 pixels, a sun image pitch of 288 bytes.
constexpr std::int32_t kPitch = 288;
constexpr std::int32_t kRows = 78;
constexpr double kFirstMax = 287.0 * 78 * 1000;  // 22386000

TEST_F(GlareOpacityTest, FadesFromAQuarterToThreeQuartersOfTheMaximum) {
  EXPECT_EQ(Alpha(0, kPitch, kRows), 255);
  EXPECT_EQ(sunCover_.sunCoverMax, kFirstMax);
  EXPECT_EQ(Alpha(kFirstMax / 4, kPitch, kRows), 255);
  EXPECT_EQ(Alpha(kFirstMax / 2, kPitch, kRows), 127);  // 127.5 truncated
  EXPECT_EQ(Alpha(kFirstMax * 3 / 4, kPitch, kRows), 0);
  // The first maximum is set once; a later measurement of another size does not reset it.
  EXPECT_EQ(Alpha(0, 100, 10), 255);
  EXPECT_EQ(sunCover_.sunCoverMax, kFirstMax);
}

TEST_F(GlareOpacityTest, SumAboveTheMaximumRaisesItAndHidesTheGlare) {
  Alpha(0, kPitch, kRows);
  EXPECT_EQ(Alpha(kFirstMax * 2, kPitch, kRows), 0);
  EXPECT_EQ(sunCover_.sunCoverMax, kFirstMax * 2);
  EXPECT_EQ(Alpha(kFirstMax, kPitch, kRows), 127);  // now half the raised maximum
}

TEST_F(GlareOpacityTest, ZeroMaximumWithZeroSumGivesNoGlare) {
  EXPECT_EQ(Alpha(0, 1, kRows), 0);  // 0 / 0
  EXPECT_EQ(sunCover_.sunCoverMax, 0.0);
}

TEST(SunCoverSum, SquaresEveryByteButTheLastOfEachRow) {
  constexpr std::int32_t kSkyPitch = 16, kSunPitch = 8, kRowCount = 3;
  std::vector<std::uint8_t> sky(kSkyPitch * kRowCount, 100);
  std::vector<std::uint8_t> sun(kSunPitch * kRowCount, 100);
  for (std::int32_t y = 0; y < kRowCount; ++y) sun[y * kSunPitch + kSunPitch - 1] = 0;  // ignored
  for (std::int32_t y = 0; y < kRowCount; ++y) sky[y * kSkyPitch + kSunPitch] = 0;      // beyond the compared bytes
  EXPECT_EQ(SunCoverSum(sky.data(), kSkyPitch, sun.data(), kSunPitch, kRowCount), 0.0);
  sun[kSunPitch + 2] = 90;   // −10 → 100
  sun[2 * kSunPitch] = 103;  // the alpha or filler byte counts like any other: −3 → 9
  EXPECT_EQ(SunCoverSum(sky.data(), kSkyPitch, sun.data(), kSunPitch, kRowCount), 109.0);
}

// An 800 × 600 back buffer, a sky image and a glare quad on the recording device.
class MeasureSunCoverTest : public ::testing::Test {
 protected:
  MeasureSunCoverTest() {
    device_ = graphics_.MakeDevice({800, 600});
    scene_.device = device_;
    std::shared_ptr<Surface> sky;
    device_->CreateImageSurface(800, 600, PixelFormat::X8R8G8B8, sky);
    scene_.skyImage = sky;
    for (std::size_t i = 0; i < SkyImage().bytes.size(); ++i) SkyImage().bytes[i] = static_cast<std::uint8_t>(i * 7 % 200);
    device_->backBuffer->bytes = SkyImage().bytes;
    device_->CreateVertexBuffer(4 * sizeof(GlareVertex), kUsageWriteOnly, kGlareVertexFvf, Pool::Managed,
                                scene_.glareQuad);
    graphics_.recorder().ClearCalls();
  }

  RecordingSurface& SkyImage() { return dynamic_cast<RecordingSurface&>(*scene_.skyImage); }
  std::optional<std::int32_t> Measure(FrameChain& chain) { return MeasureSunCover(chain, scene_, saver_.sunCover); }

  // Clouds over the part of the sun area: every byte of those pixels changed by delta.
  void Cover(std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom, int delta) {
    for (std::uint32_t y = top; y < bottom; ++y) {
      for (std::uint32_t x = left; x < right; ++x) {
        for (int k = 0; k < 4; ++k) device_->backBuffer->Pixel(x, y)[k] += static_cast<std::uint8_t>(delta);
      }
    }
  }

  RecordingGraphics graphics_;
  RecordingMessages messages_;
  std::shared_ptr<RecordingDevice> device_;
  MemorySettingsStore settings_;
  RunningSaver saver_{settings_};
  SceneResources& scene_ = saver_.scene;
};

TEST_F(MeasureSunCoverTest, ClearSkyGivesFullGlareThroughReadOnlyLocksOfTheSunArea) {
  FrameChain chain;
  EXPECT_EQ(Measure(chain), 255);
  EXPECT_EQ(saver_.sunCover.sunCoverMax, kFirstMax);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(graphics_.recorder().Names(),
            (std::vector<std::string>{"GetRenderTarget", "Surface::GetDesc", "CreateImageSurface", "CopyRects",
                                      "Surface::Release", "Surface::LockRect", "Surface::LockRect",
                                      "Surface::UnlockRect", "Surface::UnlockRect", "Surface::Release"}));
  const std::vector<RecordedCall>& calls = graphics_.recorder().Calls();
  EXPECT_EQ(calls[2].arguments, "72x78 X8R8G8B8");
  EXPECT_EQ(calls[3].arguments, "count=1 80,66-152,144");
  EXPECT_EQ(calls[5].object, scene_.skyImage.get());
  EXPECT_EQ(calls[5].arguments, "80,66-152,144 flags=0x8810");
  EXPECT_EQ(calls[6].arguments, "whole flags=0x8810");
  EXPECT_EQ(calls[8].object, scene_.skyImage.get());
}

TEST_F(MeasureSunCoverTest, CloudOverTheSunFadesTheGlare) {
  // The whole sun area off by 20 in every byte (no byte wraps): a mean square of 400 lies
  // between 250 and 750.
  Cover(80, 66, 152, 144, 20);
  FrameChain chain;
  const double sum = 287.0 * 78 * 400;
  EXPECT_EQ(Measure(chain), static_cast<int>((1.5 - 2 * sum / kFirstMax) * 255));
  // Only the rectangle counts: cloud just outside it changes nothing.
  saver_.sunCover = SunCoverState{};
  device_->backBuffer->bytes = SkyImage().bytes;
  Cover(152, 0, 800, 600, 90);
  Cover(0, 144, 152, 600, 90);
  EXPECT_EQ(Measure(chain), 255);
}

TEST_F(MeasureSunCoverTest, DeviceStepsBeforeTheCopyEndTheFrameSilently) {
  for (const char* call : {"GetRenderTarget", "Surface::GetDesc", "CreateImageSurface"}) {
    SCOPED_TRACE(call);
    graphics_.recorder().FailCall(call);
    FrameChain chain;
    EXPECT_EQ(Measure(chain), std::nullopt);
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_FALSE(saver_.sunCover.maxSet);
  }
}

TEST_F(MeasureSunCoverTest, FailedSunLockSkipsTheComparisonAndStillLetsTheSkyGo) {
  graphics_.recorder().FailCall("Surface::LockRect", 2);
  FrameChain chain;
  EXPECT_TRUE(Measure(chain).has_value());
  EXPECT_FALSE(saver_.sunCover.maxSet);
  EXPECT_EQ(messages_.messages.size(), 2u);  // the checks of the two unlocks
  EXPECT_FALSE(SkyImage().locked);
  EXPECT_FALSE(chain.Check());
}

TEST_F(MeasureSunCoverTest, GlareAlphaBecomesTheQuadsColourAlpha) {
  FrameChain chain;
  SetGlareAlpha(chain, *scene_.glareQuad, 0x7F);
  const auto& bytes = dynamic_cast<RecordingVertexBuffer&>(*scene_.glareQuad).bytes;
  std::vector<GlareVertex> quad(4);
  std::memcpy(quad.data(), bytes.data(), bytes.size());
  for (const GlareVertex& vertex : quad) EXPECT_EQ(vertex.diffuse, 0x7FFFFFFFu);
  EXPECT_EQ(graphics_.recorder().Calls().front().arguments, "0 0 flags=0x0");
}

}  // namespace
}  // namespace halvarn::testing

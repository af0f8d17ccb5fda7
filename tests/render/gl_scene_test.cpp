// Whole frames on real OpenGL, off screen: the glare follows the cloud over the sun, and the
// frame shows the sky wherever the cloud is clear.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <zlib.h>

#include "cloud/cloud_field.h"
#include "render/back_buffer_capture.h"
#include "render/frame.h"
#include "render/gl/gl_graphics_system.h"
#include "render/running_saver.h"
#include "scene_fixture.h"

namespace halvarn::testing {
namespace {

class GlSceneTest : public FreshSceneTest {
 protected:
  GlSceneTest() {
    SetGraphicsSystemFactory([] { return std::make_unique<GlGraphicsSystem>(); });
    settings.WriteProfileString(kConfigSection, kKeyCloudiness, "high");  // threshold near 80
    WriteSky();
    WriteFlare(0);  // an invisible glare leaves the frame as the clouds made it
  }
  ~GlSceneTest() override { SetGraphicsSystemFactory(nullptr); }

  // Both crossfaded fields at one density: 0 is clear sky, 255 opaque cloud.
  void FillClouds(std::int16_t density) {
    CCloudField& field = *saver.cloudField;
    field.WaitForField();  // the set-up makes both fields on a thread
    std::fill_n(field.fromField, field.width * field.height, density);
    std::fill_n(field.toField, field.width * field.height, density);
  }

  std::vector<std::uint8_t> BackBufferBytes() {
    CapturedImage frame;
    EXPECT_EQ(CaptureBackBuffer(*saver.scene.device, frame), S_OK);
    return frame.bytes;
  }
  std::vector<std::uint8_t> SkyBytes() {
    CapturedImage sky;
    EXPECT_EQ(CaptureSurface(*saver.scene.skyImage, sky), S_OK);
    return sky.bytes;
  }
  std::int32_t GlareAlpha() {
    const std::optional<std::int32_t> alpha = CurrentGlareAlpha(*saver.scene.glareQuad);
    EXPECT_TRUE(alpha.has_value());
    return alpha.value_or(-1);
  }
};

TEST_F(GlSceneTest, ClearSkyShowsTheSkyAndFullGlare) {
  ASSERT_TRUE(Init({640, 480}));
  FillClouds(0);
  ASSERT_TRUE(RenderFrame(saver));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(GlareAlpha(), 255);
  const std::vector<std::uint8_t> frame = BackBufferBytes();
  EXPECT_TRUE(frame == SkyBytes()) << "the clear cloud layer changed the sky";
}

TEST_F(GlSceneTest, OpaqueCloudOverTheSunHidesTheGlare) {
  ASSERT_TRUE(Init({640, 480}));
  FillClouds(0);
  ASSERT_TRUE(RenderFrame(saver));
  ASSERT_EQ(GlareAlpha(), 255);
  FillClouds(255);
  ASSERT_TRUE(RenderFrame(saver));
  EXPECT_LT(GlareAlpha(), 128);
  const std::vector<std::uint8_t> frame = BackBufferBytes();
  const std::vector<std::uint8_t> sky = SkyBytes();
  ASSERT_EQ(frame.size(), sky.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < frame.size(); i += 4) differing += std::memcmp(&frame[i], &sky[i], 3) != 0;
  EXPECT_EQ(differing, frame.size() / 4) << "the cloud grid should cover the whole view";
}

// The real pictures beside the executables and default settings but the texture size (the
// parameter), on a 1920 x 1080 view.
struct PinnedFrames {
  const char* textureSize;
  // CRC-32 of every byte of the back buffer, which is what is presented, after frames 1 (the
  // first), 86 (completes the first crossfade and starts a new field), 87 (the first to show
  // it) and 90, as they were before the drawing and the field generation were made cheaper.
  std::uint32_t crcs[4];
  bool preparedAhead = false;  // the pictures prepared on their threads before the set-up
};

class RealFrameTest : public FreshSceneTest, public ::testing::WithParamInterface<PinnedFrames> {
 protected:
  RealFrameTest() {
    SetGraphicsSystemFactory([] { return std::make_unique<GlGraphicsSystem>(); });
    const char* bin = std::getenv("HALVARN_BIN_DIR");
    saver.params.dataDir = std::string(bin != nullptr ? bin : ".") + "/";
    settings.WriteProfileString(kConfigSection, kKeyTextureSize, GetParam().textureSize);
  }
  ~RealFrameTest() override { SetGraphicsSystemFactory(nullptr); }
};

TEST_P(RealFrameTest, WholeFramesStayAsTheyWere) {
  if (GetParam().preparedAhead) saver.pictures.Prepare({1920, 1080}, saver.params.dataDir);
  ASSERT_TRUE(Init({1920, 1080}));
  const int pinnedFrames[] = {1, 86, 87, 90};
  std::size_t pinned = 0;
  for (int frame = 1; frame <= pinnedFrames[3]; ++frame) {
    ASSERT_TRUE(RenderFrame(saver)) << "frame " << frame;
    if (frame != pinnedFrames[pinned]) continue;
    CapturedImage image;
    ASSERT_EQ(CaptureBackBuffer(*saver.scene.device, image), S_OK);
    const auto crc = static_cast<std::uint32_t>(crc32(0, image.bytes.data(), static_cast<uInt>(image.bytes.size())));
    EXPECT_EQ(crc, GetParam().crcs[pinned]) << "frame " << frame;
    ++pinned;
  }
}

INSTANTIATE_TEST_SUITE_P(TextureSizes, RealFrameTest,
                         ::testing::Values(PinnedFrames{"128", {1289001221u, 2327518708u, 2863333129u, 825484560u}},
                                           PinnedFrames{"256", {1221923433u, 3703151841u, 2781423478u, 2796685442u}},
                                           PinnedFrames{"512", {3857175960u, 2043944075u, 1339629241u, 1632795905u}},
                                           PinnedFrames{"1024", {3373289430u, 294736674u, 2722958681u, 153227052u}},
                                           PinnedFrames{"128", {1289001221u, 2327518708u, 2863333129u, 825484560u},
                                                        true}),
                         [](const auto& info) {
                           return std::string("edge") + info.param.textureSize +
                                  (info.param.preparedAhead ? "PreparedAhead" : "");
                         });

}  // namespace
}  // namespace halvarn::testing

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

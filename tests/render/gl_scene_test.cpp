// Whole frames on real OpenGL, off screen: the glare follows the cloud over the sun, and the
// frame shows the sky wherever the cloud is clear.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstring>

#include "cloud/cloud_field.h"
#include "render/frame.h"
#include "render/gl/gl_graphics_system.h"
#include "render/scene_resources.h"
#include "scene_fixture.h"
#include "settings/settings_store.h"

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
  static void FillClouds(std::int16_t density) {
    CCloudField& field = *CloudField();
    std::fill_n(field.fromField, field.width * field.height, density);
    std::fill_n(field.toField, field.width * field.height, density);
  }

  // The whole back buffer, read back through an image surface.
  static std::vector<std::uint8_t> BackBufferBytes() {
    Device& device = *Scene().device;
    std::shared_ptr<Surface> backBuffer;
    SurfaceDesc desc;
    std::shared_ptr<Surface> image;
    LockedRect locked;
    if (Failed(device.GetRenderTarget(backBuffer)) || Failed(backBuffer->GetDesc(desc)) ||
        Failed(device.CreateImageSurface(desc.width, desc.height, desc.format, image)) ||
        Failed(device.CopyRects(backBuffer.get(), nullptr, 0, image.get(), nullptr)) ||
        Failed(image->LockRect(locked, nullptr, kLockReadOnly))) {
      ADD_FAILURE() << "back buffer not read";
      return {};
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      const std::uint8_t* row = locked.bits + static_cast<std::ptrdiff_t>(y) * locked.pitch;
      bytes.insert(bytes.end(), row, row + 4 * desc.width);
    }
    image->UnlockRect();
    return bytes;
  }

  static std::vector<std::uint8_t> SkyBytes() {
    LockedRect locked;
    Surface& sky = *Scene().skyImage;
    SurfaceDesc desc;
    sky.GetDesc(desc);
    std::vector<std::uint8_t> bytes;
    if (Failed(sky.LockRect(locked, nullptr, kLockReadOnly))) return bytes;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      const std::uint8_t* row = locked.bits + static_cast<std::ptrdiff_t>(y) * locked.pitch;
      bytes.insert(bytes.end(), row, row + 4 * desc.width);
    }
    sky.UnlockRect();
    return bytes;
  }

  static std::uint32_t GlareAlpha() {
    VertexBuffer& quad = *Scene().glareQuad;
    std::uint8_t* data = nullptr;
    if (Failed(quad.Lock(0, 0, &data, 0))) return 0xFFFFFFFFu;
    GlareVertex vertex;
    std::memcpy(&vertex, data, sizeof vertex);
    quad.Unlock();
    return vertex.diffuse >> 24;
  }
};

TEST_F(GlSceneTest, ClearSkyShowsTheSkyAndFullGlare) {
  ASSERT_TRUE(Init({640, 480}));
  FillClouds(0);
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(GlareAlpha(), 255u);
  const std::vector<std::uint8_t> frame = BackBufferBytes();
  EXPECT_TRUE(frame == SkyBytes()) << "the clear cloud layer changed the sky";
}

TEST_F(GlSceneTest, OpaqueCloudOverTheSunHidesTheGlare) {
  ASSERT_TRUE(Init({640, 480}));
  FillClouds(0);
  ASSERT_TRUE(RenderFrame());
  ASSERT_EQ(GlareAlpha(), 255u);
  FillClouds(255);
  ASSERT_TRUE(RenderFrame());
  EXPECT_LT(GlareAlpha(), 128u);
  const std::vector<std::uint8_t> frame = BackBufferBytes();
  const std::vector<std::uint8_t> sky = SkyBytes();
  ASSERT_EQ(frame.size(), sky.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < frame.size(); i += 4) differing += std::memcmp(&frame[i], &sky[i], 3) != 0;
  EXPECT_EQ(differing, frame.size() / 4) << "the cloud grid should cover the whole view";
}

}  // namespace
}  // namespace halvarn::testing

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

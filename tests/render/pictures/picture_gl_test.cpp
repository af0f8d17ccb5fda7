// The generated pictures through the OpenGL device: the sky image survives the trip to the back buffer byte for byte, the glare loads in every format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "render/fixed_size_window.h"
#include "render/gl/gl_graphics_system.h"
#include "render/pictures/picture_loader.h"

namespace halvarn::test {
namespace {

constexpr std::int32_t kWidth = 320, kHeight = 240;  // a preview's size

std::string DataFile(const std::string& name) {
  const char* bin = std::getenv("HALVARN_BIN_DIR");
  return std::string(bin != nullptr ? bin : ".") + "/" + name;
}

class PictureGlTest : public testing::Test {
 protected:
  void SetUp() override {
    GlGraphicsSystem system;
    FixedSizeWindow window({kWidth, kHeight});
    ASSERT_EQ(system.CreateDevice(0, &window, PresentParameters{}, device_), S_OK);
  }
  std::shared_ptr<Device> device_;
};

TEST_F(PictureGlTest, SkyImageComesBackFromTheBackBufferUnchanged) {
  std::shared_ptr<Surface> backBuffer, sky, readBack;
  ASSERT_EQ(device_->GetRenderTarget(backBuffer), S_OK);
  SurfaceDesc desc;
  ASSERT_EQ(backBuffer->GetDesc(desc), S_OK);
  ASSERT_EQ(device_->CreateImageSurface(desc.width, desc.height, desc.format, sky), S_OK);
  ASSERT_EQ(LoadPictureIntoSurface(*sky, DataFile("sky.jpg")), S_OK);
  ASSERT_EQ(device_->CopyRects(sky.get(), nullptr, 0, backBuffer.get(), nullptr), S_OK);

  // The sun area, read back as the glare measurement reads it: every byte of every pixel,
  // the fourth included, equals the sky image's, so a clear sky measures no cover.
  const Rect sun{kWidth * 10 / 100, kHeight * 11 / 100, kWidth * 19 / 100, kHeight * 24 / 100};
  const std::uint32_t w = sun.right - sun.left, h = sun.bottom - sun.top;
  ASSERT_EQ(device_->CreateImageSurface(w, h, desc.format, readBack), S_OK);
  const Point origin{0, 0};
  ASSERT_EQ(device_->CopyRects(backBuffer.get(), &sun, 1, readBack.get(), &origin), S_OK);
  LockedRect skyBytes, backBytes;
  const std::uint32_t flags = kLockReadOnly | kLockNoSysLock | kLockNoDirtyUpdate;
  ASSERT_EQ(sky->LockRect(skyBytes, &sun, flags), S_OK);
  ASSERT_EQ(readBack->LockRect(backBytes, nullptr, flags), S_OK);
  for (std::uint32_t y = 0; y < h; ++y) {
    ASSERT_EQ(std::memcmp(skyBytes.bits + y * skyBytes.pitch, backBytes.bits + y * backBytes.pitch, w * 4), 0)
        << "row " << y;
  }
  EXPECT_EQ(skyBytes.bits[3], 0xFF);
  readBack->UnlockRect();
  sky->UnlockRect();
}

TEST_F(PictureGlTest, GlareLoadsWithItsMipChainInEachCloudFormat) {
  for (PixelFormat format : {PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4}) {
    SCOPED_TRACE(int(format));
    std::shared_ptr<Texture> glare;
    ASSERT_EQ(LoadPictureTexture(*device_, DataFile("flare.png"), kWidth, kHeight, format, glare), S_OK);
    ASSERT_NE(glare, nullptr);
    EXPECT_GT(glare->GetLevelCount(), 1u);
  }
}

}  // namespace
}  // namespace halvarn::test

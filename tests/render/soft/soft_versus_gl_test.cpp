// The software device against the OpenGL device on Mesa's llvmpipe: the real frame chain drives
// both with the same calls and bytes, frame after frame, and every frame's pixels are compared.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "paired_graphics.h"
#include "render/back_buffer_capture.h"
#include "render/frame.h"
#include "render/gl/gl_graphics_system.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "scene_fixture.h"
#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn::testing {
namespace {

// Each texture size runs this many frames through both devices, and every frame's differences go
// into one Differences total, so the checks at the end judge all of them together.
constexpr int kFrames = 500;
constexpr Size kView{640, 400};

// Differences over the colour bytes (the fourth byte is the sky picture's on both).
struct Differences {
  double absoluteSum = 0;
  std::uint64_t channels = 0;
  std::uint64_t pixels = 0;
  std::uint64_t pixelsBeyondTwo = 0;  // some channel more than 2 levels off
  int largest = 0;

  void Add(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Steps four bytes a pixel over the shorter buffer and compares bytes 0 to 2 only; a trailing
    // partial pixel is skipped. Example: channel differences 1, 3 and 0 add 4 to absoluteSum and 3
    // to channels, and count the pixel as beyond two, since its worst is 3.
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int difference = std::abs(a[i + c] - b[i + c]);
        absoluteSum += difference;
        worst = std::max(worst, difference);
      }
      channels += 3;
      ++pixels;
      pixelsBeyondTwo += worst > 2;
      largest = std::max(largest, worst);
    }
  }
  // The mean is taken per compared channel, not per pixel; with nothing compared it gives 0.
  double Mean() const { return channels ? absoluteSum / static_cast<double>(channels) : 0; }
  // With no pixel compared this also gives 0, which fails the 0.999 check below.
  double ShareWithinTwo() const {
    return pixels ? 1.0 - static_cast<double>(pixelsBeyondTwo) / static_cast<double>(pixels) : 0;
  }
};

class SoftVersusGl : public FreshSceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  SoftVersusGl() {
    // Each device the frame chain asks for is a pair that sends the same calls to a GL device and
    // a software device.
    SetGraphicsSystemFactory([] {
      return std::make_unique<PairedGraphicsSystem>(
          std::make_unique<GlGraphicsSystem>(),
          std::make_unique<SoftGraphicsSystem>(DisplayMode{1920, 1080, 60, PixelFormat::X8R8G8B8}));
    });
    const char* bin = std::getenv("HALVARN_BIN_DIR");
    Params().dataDir = std::string(bin != nullptr ? bin : ".") + "/";
    // The parameter is written as the texture size setting here, ahead of Init in the test body.
    settings.WriteProfileString(kConfigSection, kKeyTextureSize, GetParam());
  }
  ~SoftVersusGl() override { SetGraphicsSystemFactory(nullptr); }
};

TEST_P(SoftVersusGl, FramesAgreeWithinTheTolerance) {
  ASSERT_TRUE(Init(kView));
  // If the scene's device is not a paired one, the cast gives null and the assertion ends the
  // test.
  auto* paired = dynamic_cast<PairedDevice*>(Scene().device.get());
  ASSERT_NE(paired, nullptr);
  Differences differences;
  for (int frame = 1; frame <= kFrames; ++frame) {
    ASSERT_TRUE(RenderFrame()) << "frame " << frame;
    CapturedImage gl, soft;
    // Both back buffers are captured after the same frame and must be the same size before their
    // bytes are compared.
    ASSERT_EQ(CaptureBackBuffer(paired->First(), gl), S_OK);
    ASSERT_EQ(CaptureBackBuffer(paired->Second(), soft), S_OK);
    ASSERT_EQ(gl.bytes.size(), soft.bytes.size());
    differences.Add(gl.bytes, soft.bytes);
  }
  std::printf("texture %s: mean absolute difference %.4f levels, %.4f %% of pixels within 2 levels, largest %d\n",
              GetParam(), differences.Mean(), 100.0 * differences.ShareWithinTwo(), differences.largest);
  EXPECT_LE(differences.Mean(), 0.5);
  EXPECT_GE(differences.ShareWithinTwo(), 0.999);
}

INSTANTIATE_TEST_SUITE_P(TextureSizes, SoftVersusGl, ::testing::Values("32", "64", "128", "256", "512", "1024"),
                         [](const auto& info) { return std::string("edge") + info.param; });

}  // namespace
}  // namespace halvarn::testing

int main(int argc, char** argv) {
  // The Qt application object exists before any test runs and lives until RUN_ALL_TESTS returns.
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Whole frames of the real frame chain on the software device, off screen: pinned bytes at
// several view sizes, and the same bytes whatever the number of drawing threads or the span
// kernels' instruction set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <zlib.h>

#include "render/back_buffer_capture.h"
#include "render/frame.h"
#include "render/fixed_size_window.h"
#include "render/running_saver.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "render/soft/soft_span_kernels.h"
#include "scene_fixture.h"
#include "settings/settings_store.h"

namespace halvarn::testing {
namespace {

std::uint32_t BackBufferCrc(RunningSaver& run) {
  CapturedImage image;
  EXPECT_EQ(CaptureBackBuffer(*run.scene.device, image), S_OK);
  return static_cast<std::uint32_t>(crc32(0, image.bytes.data(), static_cast<uInt>(image.bytes.size())));
}

// The real pictures beside the executables, default settings but the texture size.
class SoftFrames : public FreshSceneTest {
 protected:
  void Install(unsigned threads, const char* textureSize = "256") {
    SetGraphicsSystemFactory([threads] {
      return std::make_unique<SoftGraphicsSystem>(DisplayMode{1920, 1080, 60, PixelFormat::X8R8G8B8},
                                                  SoftGraphicsOptions{{}, threads});
    });
    settings.WriteProfileString(kConfigSection, kKeyTextureSize, textureSize);
  }
  ~SoftFrames() override { SetGraphicsSystemFactory(nullptr); }

  // CRC-32 of the whole back buffer after each of the frames run draws, in order; with the
  // pictures prepared ahead, as the saver's start has them, or loaded by the set-up.
  std::vector<std::uint32_t> CrcsAfter(RunningSaver& run, Size view, std::vector<int> frames, bool prepared = false) {
    std::vector<std::uint32_t> crcs;
    const char* bin = std::getenv("HALVARN_BIN_DIR");
    run.params.dataDir = std::string(bin != nullptr ? bin : ".") + "/";
    if (prepared) run.pictures.Prepare(view, run.params.dataDir);
    FixedSizeWindow window(view);
    if (!InitScene(window, run)) {
      ADD_FAILURE() << "no scene";
      return crcs;
    }
    for (int frame = 1; frame <= frames.back(); ++frame) {
      if (!RenderFrame(run)) {
        ADD_FAILURE() << "frame " << frame;
        return crcs;
      }
      if (std::find(frames.begin(), frames.end(), frame) != frames.end()) crcs.push_back(BackBufferCrc(run));
    }
    return crcs;
  }
};

struct PinnedView {
  Size view;
  std::uint32_t crcs[2];  // after frames 1 and 4
};

class PinnedSoftFrames : public SoftFrames, public ::testing::WithParamInterface<PinnedView> {};

// Pictures prepared ahead are handed over to the sky image and the glare texture, not copied
// through locks: the frames are the same bytes as from pictures the set-up loads.
TEST_P(PinnedSoftFrames, StayAsTheyWere) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared pictures" : "pictures loaded by the set-up");
    RunningSaver run(settings);
    Install(0);
    const std::vector<std::uint32_t> crcs = CrcsAfter(run, GetParam().view, {1, 4}, prepared);
    ASSERT_EQ(crcs.size(), 2u);
    EXPECT_EQ(crcs[0], GetParam().crcs[0]) << "frame 1";
    EXPECT_EQ(crcs[1], GetParam().crcs[1]) << "frame 4";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, PinnedSoftFrames,
                         ::testing::Values(PinnedView{{320, 240}, {160295724u, 739514727u}},
                                           PinnedView{{1024, 640}, {253984715u, 1777521306u}},
                                           PinnedView{{1920, 1080}, {3097965175u, 4056400412u}}),
                         [](const auto& info) {
                           return std::to_string(info.param.view.width) + "x" + std::to_string(info.param.view.height);
                         });

// Bands are shared out to whichever thread is free: one thread or several, every pixel is the
// same. An odd view size leaves partial bands, spans and quads at the edges.
TEST_F(SoftFrames, OneThreadDrawsTheSameBytesAsSeveral) {
  Install(1);
  const std::vector<std::uint32_t> alone = CrcsAfter(saver, {333, 211}, {2});
  RunningSaver fresh(settings);
  Install(3);
  EXPECT_EQ(CrcsAfter(fresh, {333, 211}, {2}), alone);
}

// The AVX2 span kernels draw SSE2's bytes: the grid at every texture size and the glare over
// it (where the sun shows), in an odd view size whose spans end in part registers.
TEST_F(SoftFrames, Avx2KernelsDrawTheSameBytesAsSse2) {
  const SoftSimd inUse = SoftSimdInUse();
  if (!UseSoftSimd(SoftSimd::kAvx2)) GTEST_SKIP() << "this processor has no AVX2";
  bool glareDrawn = false;
  for (const char* textureSize : {"128", "256", "512", "1024"}) {
    SCOPED_TRACE(textureSize);
    ASSERT_TRUE(UseSoftSimd(SoftSimd::kAvx2));
    RunningSaver wide(settings);
    Install(1, textureSize);
    const std::vector<std::uint32_t> wideCrcs = CrcsAfter(wide, {333, 211}, {1, 4});
    glareDrawn = glareDrawn || wide.glareAlpha > 0;
    ASSERT_TRUE(UseSoftSimd(SoftSimd::kSse2));
    RunningSaver narrow(settings);
    EXPECT_EQ(CrcsAfter(narrow, {333, 211}, {1, 4}), wideCrcs);
  }
  UseSoftSimd(inUse);
  EXPECT_TRUE(glareDrawn);
}

}  // namespace
}  // namespace halvarn::testing

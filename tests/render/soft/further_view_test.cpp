// Further views on the software device, off screen: a further view draws the primary's state at
// its own size, exactly as a single view of that size would, and advances nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/back_buffer_capture.h"
#include "render/fixed_size_window.h"
#include "render/frame.h"
#include "render/running_saver.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "scene_fixture.h"
#include "settings/settings_store.h"

namespace halvarn::testing {
namespace {

std::vector<std::uint8_t> BackBuffer(SceneResources& scene) {
  CapturedImage image;
  EXPECT_EQ(CaptureBackBuffer(*scene.device, image), S_OK);
  return image.bytes;
}

// The real pictures beside the executables, default settings.
class FurtherViews : public FreshSceneTest {
 protected:
  FurtherViews() {
    SetGraphicsSystemFactory([] {
      return std::make_unique<SoftGraphicsSystem>(DisplayMode{1920, 1080, 60, PixelFormat::X8R8G8B8});
    });
    const char* bin = std::getenv("HALVARN_BIN_DIR");
    dataDirOfBuild = std::string(bin != nullptr ? bin : ".") + "/";
    saver.params.dataDir = dataDirOfBuild;
  }
  ~FurtherViews() override {
    ReleaseScene(further);
    SetGraphicsSystemFactory(nullptr);
  }

  // A saver alone on one view of that size after the frames: its back buffer and glare opacity.
  struct SingleView {
    std::vector<std::uint8_t> bytes;
    std::int32_t glareAlpha = 0;
  };
  SingleView Alone(Size view, int frames) {
    RunningSaver single(settings);
    single.params.dataDir = dataDirOfBuild;
    FixedSizeWindow window(view);
    EXPECT_TRUE(InitScene(window, single));
    for (int frame = 0; frame < frames; ++frame) EXPECT_TRUE(RenderFrame(single));
    return {BackBuffer(single.scene), single.glareAlpha};
  }

  std::string dataDirOfBuild;
  SceneResources further;
};

TEST_F(FurtherViews, DrawThePrimarysStateAsASingleViewOfTheirSizeAndAdvanceNothing) {
  constexpr Size kPrimary{320, 240};
  constexpr Size kFurther{150, 300};  // another size and another aspect
  constexpr int kFrames = 5;
  FixedSizeWindow primaryWindow(kPrimary);
  FixedSizeWindow furtherWindow(kFurther);
  ASSERT_TRUE(InitScene(primaryWindow, saver));
  ASSERT_TRUE(RenderFrame(saver));
  // After the primary's first frame, as the views make theirs.
  ASSERT_TRUE(SetUpFurtherView(furtherWindow, saver, further));
  ASSERT_TRUE(DrawFurtherView(saver, further));
  for (int frame = 2; frame <= kFrames; ++frame) {
    ASSERT_TRUE(RenderFrame(saver));
    ASSERT_TRUE(DrawFurtherView(saver, further));
    ASSERT_TRUE(DrawFurtherView(saver, further));  // a second draw moves nothing on either
  }

  // Neither the wind, the clouds, the random sequence nor the sun cover moved for the further
  // view: the primary's frames are those of a saver without one.
  const SingleView primaryAlone = Alone(kPrimary, kFrames);
  EXPECT_TRUE(BackBuffer(saver.scene) == primaryAlone.bytes) << "the primary's frame changed";

  // The further view is the sky, clouds and glare at its own size, unstretched from another
  // view: what a single view of its size draws, where that one's glare is as opaque.
  const SingleView furtherAlone = Alone(kFurther, kFrames);
  ASSERT_EQ(furtherAlone.glareAlpha, saver.glareAlpha) << "the two sizes measured different sun covers";
  const std::vector<std::uint8_t> furtherBytes = BackBuffer(further);
  ASSERT_EQ(furtherBytes.size(), static_cast<std::size_t>(kFurther.width * kFurther.height * 4));
  EXPECT_TRUE(furtherBytes == furtherAlone.bytes) << "the further view differs from a single view of its size";
}

TEST_F(FurtherViews, NeedThePrimarysSceneAndTellTheUserNothing) {
  FixedSizeWindow window({200, 100});
  EXPECT_FALSE(SetUpFurtherView(window, saver, further)) << "no primary scene yet";
  EXPECT_FALSE(DrawFurtherView(saver, further));
  EXPECT_TRUE(messages.messages.empty());
}

// The primary set up again with another cloud texture size (the settings changed): the further
// view's texture no longer fits the texels, and its frame fails quietly instead of overrunning it.
TEST_F(FurtherViews, RefuseTexelsOfAnotherTextureSize) {
  FixedSizeWindow primaryWindow({160, 120});
  FixedSizeWindow furtherWindow({200, 100});
  ASSERT_TRUE(InitScene(primaryWindow, saver));
  ASSERT_TRUE(RenderFrame(saver));
  ASSERT_TRUE(SetUpFurtherView(furtherWindow, saver, further));
  settings.WriteProfileString(kConfigSection, kKeyTextureSize, "256");
  ASSERT_TRUE(InitScene(primaryWindow, saver));
  ASSERT_TRUE(RenderFrame(saver));
  EXPECT_FALSE(DrawFurtherView(saver, further));
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_TRUE(SetUpFurtherView(furtherWindow, saver, further));
  EXPECT_TRUE(DrawFurtherView(saver, further));
}

}  // namespace
}  // namespace halvarn::testing

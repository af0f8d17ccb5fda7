// The frame chain's set-up failures that can happen on the software device, on that device: a
// refused cloud texture format falls back to the next one and its frames still draw, no format
// at all ends the process with its message, missing pictures and an impossible view too.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cloud/cloud_field.h"
#include "render/frame.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "res/string_table.h"
#include "scene_fixture.h"

namespace halvarn::testing {
namespace {

struct SetUpCase {
  const char* name;
  std::set<PixelFormat> refused;
  bool sky, flare;
  Size view;
  std::optional<PixelFormat> chosen;  // set when the set-up succeeds
  std::vector<std::string> messages;
  bool endsProcess;
};

class SoftSceneSetUp : public FreshSceneTest, public ::testing::WithParamInterface<SetUpCase> {
 protected:
  SoftSceneSetUp() {
    SetGraphicsSystemFactory([refused = GetParam().refused] {
      return std::make_unique<SoftGraphicsSystem>(DisplayMode{1920, 1080, 60, PixelFormat::X8R8G8B8},
                                                  SoftGraphicsOptions{refused, 2});
    });
  }
  ~SoftSceneSetUp() override { SetGraphicsSystemFactory(nullptr); }
};

PixelFormat FormatOf(Texture& texture) {
  SurfaceDesc desc;
  texture.GetLevelDesc(0, desc);
  return desc.format;
}

// Once with the pictures loaded by the set-up, once with them prepared ahead as the saver's
// start has them (handed over to the sky image and the glare texture when they load).
TEST_P(SoftSceneSetUp, EndsAsOnEveryDevice) {
  const SetUpCase& c = GetParam();
  if (c.sky) WriteSky();
  if (c.flare) WriteFlare();
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared pictures" : "pictures loaded by the set-up");
    messages.messages.clear();
    messages.exitCodes.clear();
    if (prepared) saver.pictures.Prepare(c.view, saver.params.dataDir);
    const bool ready = Init(c.view);
    EXPECT_EQ(ready, c.chosen.has_value());
    EXPECT_EQ(messages.messages, c.messages);
    EXPECT_EQ(messages.exitCodes, c.endsProcess ? std::vector<int>{0} : std::vector<int>{});
    if (!ready) continue;
    EXPECT_EQ(FormatOf(*saver.scene.cloudTexture), *c.chosen);
    EXPECT_EQ(FormatOf(*saver.scene.glareTexture), *c.chosen);
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(RenderFrame(saver)) << "frame " << frame;
    EXPECT_TRUE(messages.messages.empty());
  }
}

constexpr Size kView{160, 120};
const std::string kNoFormat = res::LoadString(res::kNoAlphaTextureFormat);

INSTANTIATE_TEST_SUITE_P(
    Table, SoftSceneSetUp,
    ::testing::Values(
        SetUpCase{"AllFormats", {}, true, true, kView, PixelFormat::A8R8G8B8, {}, false},
        SetUpCase{"NoA8R8G8B8", {PixelFormat::A8R8G8B8}, true, true, kView, PixelFormat::A8L8, {}, false},
        SetUpCase{"OnlyA4R4G4B4", {PixelFormat::A8R8G8B8, PixelFormat::A8L8}, true, true, kView,
                  PixelFormat::A4R4G4B4, {}, false},
        SetUpCase{"NoAlphaFormat",
                  {PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4},
                  true,
                  true,
                  kView,
                  std::nullopt,
                  {kNoFormat},
                  true},
        SetUpCase{"SkyMissing", {}, false, true, kView, std::nullopt, {kSkyMessage}, false},
        SetUpCase{"FlareMissing", {}, true, false, kView, std::nullopt, {kGlareMessage}, false},
        SetUpCase{"ViewBeyondTheDevice", {}, true, true, {16385, 8}, std::nullopt,
                  {res::LoadString(res::kNoAccelerator)}, true}),
    [](const ::testing::TestParamInfo<SetUpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace halvarn::testing

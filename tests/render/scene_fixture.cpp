// A scene test's data directory and its pictures.
#include "scene_fixture.h"

#include <stdlib.h>

#include <vector>

#include "picture_writer.h"
#include "render/fixed_size_window.h"

namespace halvarn::testing {

namespace {
// mkdtemp overwrites the trailing XXXXXX in pattern's own buffer and creates the directory. On
// failure the result is an empty path.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "halvarn-scene-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path{};
}
}  // namespace

// The saver is given the directory as text with a trailing slash.
FreshSceneTest::FreshSceneTest() : dataDir(MakeTempDir()) { saver.params.dataDir = dataDir.string() + "/"; }

// The error_code overload keeps a failed removal, including of an empty path, from throwing out of
// the destructor.
FreshSceneTest::~FreshSceneTest() {
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

// ASSERT_TRUE in a void helper returns only from this helper; the test goes on unless it checks
// HasFatalFailure.
void FreshSceneTest::WriteSky(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  constexpr std::uint32_t kWidth = 64, kHeight = 48;
  std::vector<std::uint8_t> rgb;
  // Three bytes per pixel, 64 × 48 = 3072 pixels, so 9216 bytes encoded at JPEG quality 95.
  for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) rgb.insert(rgb.end(), {red, green, blue});
  ASSERT_TRUE(WriteFileBytes((dataDir / "sky.jpg").string(), EncodeJpeg(rgb, kWidth, kHeight, 95)));
}

void FreshSceneTest::WriteFlare(std::uint8_t alpha) {
  constexpr std::uint32_t kWidth = 64, kHeight = 48;
  std::vector<std::uint8_t> rgba;
  // The glare colour is fixed; only its alpha varies, four bytes per pixel.
  for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) rgba.insert(rgba.end(), {255, 240, 200, alpha});
  ASSERT_TRUE(WriteFileBytes((dataDir / "flare.png").string(), EncodePng(rgba, kWidth, kHeight)));
}

bool FreshSceneTest::Init(Size client) {
  // The window exists only for the duration of InitScene.
  FixedSizeWindow window(client);
  return InitScene(window, saver);
}

}  // namespace halvarn::testing

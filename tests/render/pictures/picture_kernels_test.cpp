// The two-pixel (AVX2) picture kernels against the one-pixel (SSE2) ones: the same bytes from
// the filter and the dither on awkward sizes, alphas and every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/pictures/picture_kernels.h"
#include "whole_pictures.h"

namespace halvarn::test {
namespace {

enum class Alphas { kClear, kOpaque, kMixed };

// Colours from a fixed generator; alphas all 0, all 255, or runs of clear pixels (9 wide,
// longer than a register step once enlarged) between opaque and partly clear ones.
PictureRgba8 Painted(std::uint32_t width, std::uint32_t height, Alphas alphas) {
  std::vector<std::uint8_t> rgba;
  std::uint32_t state = 12345;
  auto next = [&] { return std::uint8_t((state = state * 1664525u + 1013904223u) >> 24); };
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {next(), next(), next()});
      const std::uint32_t run = (x / 9 + y) % 3;
      std::uint8_t alpha = alphas == Alphas::kClear ? 0 : 255;
      if (alphas == Alphas::kMixed) alpha = run == 0 ? 0 : run == 1 ? next() : 255;
      rgba.push_back(alpha);
    }
  }
  return PictureOf(width, height, rgba);
}

// Level 0 filtered from the picture and level 1 streamed from level 0, as a texture's chain is
// made, each dithered into format: every byte of both.
std::vector<std::uint8_t> ChainBytes(const PictureRgba8& picture, std::uint32_t width, std::uint32_t height,
                                     PixelFormat format) {
  std::vector<std::uint8_t> bytes;
  const PicturePremul level0 = ScalePicture(picture, width, height);
  const PicturePremul level1 = ScalePicture(level0, std::max(width / 2, 1u), std::max(height / 2, 1u));
  for (const PicturePremul* level : {&level0, &level1}) {
    const std::int32_t pitch = std::int32_t(level->width) * BytesPerPixel(format);
    std::vector<std::uint8_t> stored(std::size_t(pitch) * level->height, 0xA5);
    EXPECT_TRUE(StoreDithered(*level, format, stored.data(), pitch));
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  return bytes;
}

// Puts back the set the process chose when a test has switched it.
struct KeepPictureSimd {
  PictureSimd chosen = PictureSimdInUse();
  ~KeepPictureSimd() { UsePictureSimd(chosen); }
};

TEST(PictureKernelsTest, TwoPixelKernelsStoreTheOnePixelKernelsBytes) {
  const KeepPictureSimd keep;
  if (!UsePictureSimd(PictureSimd::kAvx2)) GTEST_SKIP() << "the processor has no AVX2";
  struct Case {
    std::uint32_t sourceWidth, sourceHeight, width, height;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, 1},      // one pixel
      {1, 1, 9, 3},      // enlarged from one pixel, a tail after the register steps
      {3, 2, 17, 5},     // enlarged many times
      {6, 4, 9, 6},      // enlarged by 1.5, as the glare
      {16, 10, 8, 5},    // halved: four taps
      {13, 7, 5, 3},     // shrunk by an odd factor: more taps than are unrolled
      {31, 9, 31, 9},    // its own size: no horizontal pass
      {64, 3, 1, 1},     // shrunk to one pixel
      {37, 11, 23, 17},  // shrunk across, enlarged down
  };
  for (const Case& c : cases) {
    for (const Alphas alphas : {Alphas::kClear, Alphas::kOpaque, Alphas::kMixed}) {
      const PictureRgba8 picture = Painted(c.sourceWidth, c.sourceHeight, alphas);
      for (const PixelFormat format :
           {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4}) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " x " + std::to_string(c.sourceHeight) + " to " +
                     std::to_string(c.width) + " x " + std::to_string(c.height) + ", alphas " +
                     std::to_string(int(alphas)) + ", format " + std::to_string(int(format)));
        ASSERT_TRUE(UsePictureSimd(PictureSimd::kSse2));
        const std::vector<std::uint8_t> reference = ChainBytes(picture, c.width, c.height, format);
        ASSERT_TRUE(UsePictureSimd(PictureSimd::kAvx2));
        EXPECT_EQ(ChainBytes(picture, c.width, c.height, format), reference);
      }
    }
  }
}

}  // namespace
}  // namespace halvarn::test

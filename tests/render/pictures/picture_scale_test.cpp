// Resampling: bilinear enlargement, the widened tent when shrinking, aspect changes, alpha weighting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "whole_pictures.h"

namespace halvarn::test {
namespace {

// A picture whose red channel holds the given values; green and blue 0, opaque.
PictureRgba8 RedPicture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& reds) {
  std::vector<std::uint8_t> rgba;
  for (std::uint8_t red : reds) rgba.insert(rgba.end(), {red, 0, 0, 255});
  return PictureOf(width, height, rgba);
}

std::vector<float> Reds(const PicturePremul& picture) {
  std::vector<float> reds;
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) reds.push_back(picture.pixels[i]);
  return reds;
}

void ExpectAllNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << "at " << i;
}

TEST(ScalePictureTest, TwoByTwoToFourByFourInterpolatesBetweenPixelCentres) {
  // Target pixel centres fall at source positions 0 (edge repeated), 0.25, 0.75, 1.
  const PicturePremul scaled = ScalePicture(RedPicture(2, 2, {0, 64, 128, 255}), 4, 4);
  ASSERT_EQ(scaled.width, 4u);
  ASSERT_EQ(scaled.height, 4u);
  ExpectAllNear(Reds(scaled), {0, 16, 48, 64,                      //
                               32, 51.9375f, 91.8125f, 111.75f,    //
                               96, 123.8125f, 179.4375f, 207.25f,  //
                               128, 159.75f, 223.25f, 255});
  for (std::size_t i = 3; i < scaled.pixels.size(); i += 4) EXPECT_FLOAT_EQ(scaled.pixels[i], 255.0f);
}

TEST(ScalePictureTest, EachAxisFollowsTheTargetWhateverTheAspectRatio) {
  // Four columns halve with the weights 1, 3, 3, 1 / 8, the outer tap folding onto the
  // edge pixel; one row becomes three identical ones.
  const PicturePremul scaled = ScalePicture(RedPicture(4, 1, {0, 80, 160, 240}), 2, 3);
  ExpectAllNear(Reds(scaled), {50, 190, 50, 190, 50, 190});
}

TEST(ScalePictureTest, SameSizeIsExactAndShrinkingToOnePixelAverages) {
  const PictureRgba8 source = RedPicture(3, 2, {7, 200, 13, 255, 0, 91});
  ExpectAllNear(Reds(ScalePicture(source, 3, 2)), {7, 200, 13, 255, 0, 91});

  // From a premultiplied picture too, as the lower mip levels are made.
  const PicturePremul half = ScalePicture(RedPicture(4, 4, std::vector<std::uint8_t>(16, 120)), 2, 2);
  ExpectAllNear(Reds(ScalePicture(half, 1, 1)), {120});
  const PicturePremul whole = ScalePicture(RedPicture(2, 2, {0, 100, 100, 200}), 1, 1);
  ExpectAllNear(Reds(whole), {100});
}

TEST(ScalePictureTest, TransparentPixelsLendNoColour) {
  // Opaque red beside transparent black: the mix is half as opaque, and still fully red.
  const PictureRgba8 source = PictureOf(2, 1, {255, 0, 0, 255, 0, 0, 0, 0});
  const PicturePremul scaled = ScalePicture(source, 1, 1);
  ASSERT_EQ(scaled.pixels.size(), 4u);
  EXPECT_NEAR(scaled.pixels[3], 127.5f, 1e-3);
  EXPECT_NEAR(scaled.pixels[0] * 255.0f / scaled.pixels[3], 255.0f, 1e-3);  // premultiplied red
  EXPECT_NEAR(scaled.pixels[1], 0.0f, 1e-6);
}

}  // namespace
}  // namespace halvarn::test

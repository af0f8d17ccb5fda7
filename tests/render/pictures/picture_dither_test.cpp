// Storing filtered pixels: the byte layout of each format, ordered dithering, pitch and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "whole_pictures.h"

namespace halvarn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// width x height pixels of one straight colour, stored premultiplied.
PicturePremul Flat(std::uint32_t width, std::uint32_t height, float r, float g, float b, float a) {
  const float k = a / 255.0f;
  const float pixel[4] = {r * k, g * k, b * k, a};
  PicturePremul picture{width, height, std::vector<float>(std::size_t{width} * height * 4)};
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = pixel[i % 4];
  return picture;
}

TEST(StoreDitheredTest, EachFormatHasItsByteLayout) {
  struct Case {
    PixelFormat format;
    float r, g, b, a;  // values that sit on a level of the format, so no dither shows
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {PixelFormat::X8R8G8B8, 255, 136, 0, 68, {0x00, 0x88, 0xFF, 0xFF}},  // filler 0xFF, not alpha
      {PixelFormat::A8R8G8B8, 255, 136, 0, 68, {0x00, 0x88, 0xFF, 0x44}},
      {PixelFormat::A8L8, 170, 170, 170, 68, {0xAA, 0x44}},
      {PixelFormat::A8L8, 0, 0, 255, 255, {29, 0xFF}},  // luminance weighs blue 0.114
      {PixelFormat::A4R4G4B4, 255, 136, 0, 68, {0x80, 0x4F}},  // word 0x4F80, little-endian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    Bytes bytes(c.expected.size(), 0xA5);
    ASSERT_TRUE(StoreDithered(Flat(1, 1, c.r, c.g, c.b, c.a), c.format, bytes.data(), std::int32_t(bytes.size())));
    EXPECT_EQ(bytes, c.expected);
  }
}

TEST(StoreDitheredTest, ValuesBetweenLevelsAverageOutOverTheDitherTile) {
  // 100 on the 0..255 scale is 5.88 of 15 four-bit levels: a mix of 5 and 6 in every
  // channel whose mean over the 8 x 8 tile is that value.
  const PicturePremul picture = Flat(8, 8, 100, 100, 100, 100);
  Bytes bytes(8 * 8 * 2);
  ASSERT_TRUE(StoreDithered(picture, PixelFormat::A4R4G4B4, bytes.data(), 16));
  for (int shift : {0, 4, 8, 12}) {
    double sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      const int level = ((bytes[i] | bytes[i + 1] << 8) >> shift) & 0xF;
      ASSERT_TRUE(level == 5 || level == 6) << level;
      sum += level;
    }
    EXPECT_NEAR(sum / 64.0, 100.0 * 15.0 / 255.0, 1.0 / 64.0) << "bits from " << shift;
  }
}

TEST(StoreDitheredTest, OpaqueRowsStoreTheBytesTheirFilterAtOwnSizeWouldStore) {
  // Every byte value in each colour channel, over every row and column of the dither tile.
  constexpr std::uint32_t kWidth = 256, kHeight = 8;
  PictureRgba8 picture = PictureOf(kWidth, kHeight, Bytes(std::size_t{kWidth} * kHeight * 4));
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = picture.pixels.get() + (std::size_t{y} * kWidth + x) * 4;
      p[0] = std::uint8_t(x);
      p[1] = std::uint8_t(255 - x);
      p[2] = std::uint8_t(x * 7 + y * 31);
      p[3] = 0xFF;
    }
  }
  for (const PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8}) {
    SCOPED_TRACE(int(format));
    const std::int32_t pitch = kWidth * 4;
    Bytes filtered(std::size_t(pitch) * kHeight);
    ASSERT_TRUE(StoreDithered(ScalePicture(picture, kWidth, kHeight), format, filtered.data(), pitch));
    Bytes reordered(filtered.size());
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      StoreOpaqueRow(picture.pixels.get() + std::size_t{y} * pitch, kWidth, reordered.data() + std::size_t{y} * pitch);
    }
    EXPECT_EQ(reordered, filtered);
  }
}

TEST(StoreDitheredTest, ValuesBeyondTheScaleStoreItsEnds) {
  // Premultiplied R, G, B, A: a colour far above its alpha, a negative one, a clear pixel
  // with colour and a plain one, twice over so that a whole register step is taken.
  const std::vector<float> four = {1e30f, -5.0f, 1.0f, 1e-30f, -1.0f, 0.0f, 7.0f, 255.0f,
                                   90.0f, 90.0f, 90.0f, 0.0f,  0.0f,  0.0f, 0.0f, 255.0f};
  PicturePremul picture{8, 1, four};
  picture.pixels.insert(picture.pixels.end(), four.begin(), four.end());
  Bytes bytes(32);
  ASSERT_TRUE(StoreDithered(picture, PixelFormat::A8R8G8B8, bytes.data(), 32));
  const Bytes expected = {255, 0, 255, 0, 7, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), expected);
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), expected);
}

TEST(StoreDitheredTest, BytesPastEachRowAreLeftAlone) {
  constexpr std::int32_t kPitch = 3 * 4 + 5;
  Bytes bytes(kPitch * 2, 0xA5);
  ASSERT_TRUE(StoreDithered(Flat(3, 2, 1, 2, 3, 255), PixelFormat::A8R8G8B8, bytes.data(), kPitch));
  const Bytes row = {3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + kPitch), row);
  EXPECT_EQ(Bytes(bytes.begin() + kPitch, bytes.end()), row);
}

TEST(StoreDitheredTest, UnknownFormatOrShortPitchWritesNothing) {
  Bytes bytes(64, 0xA5);
  EXPECT_FALSE(StoreDithered(Flat(2, 2, 9, 9, 9, 9), PixelFormat::Unknown, bytes.data(), 16));
  EXPECT_FALSE(StoreDithered(Flat(2, 2, 9, 9, 9, 9), PixelFormat::A8R8G8B8, bytes.data(), 7));
  EXPECT_FALSE(StoreDithered(Flat(2, 2, 9, 9, 9, 9), PixelFormat::A8L8, bytes.data(), -4));
  EXPECT_EQ(bytes, Bytes(64, 0xA5));
}

}  // namespace
}  // namespace halvarn::test

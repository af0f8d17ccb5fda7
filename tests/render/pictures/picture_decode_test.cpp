// Decoding JPEG and PNG files by their content, and refusing every kind of broken file cleanly.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture_files.h"
#include "render/pictures/picture_decode.h"

namespace halvarn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class DecodeTest : public PictureFilesTest {};

// A picture with detail everywhere, so a cut anywhere lands in compressed data.
Bytes Speckled(std::uint32_t width, std::uint32_t height) {
  Bytes rgb(std::size_t{width} * height * 3);
  std::uint32_t state = 12345;
  for (auto& byte : rgb) {
    state = state * 1103515245u + 12345u;
    byte = std::uint8_t(state >> 24);
  }
  return rgb;
}

Bytes SpeckledJpeg() { return EncodeJpeg(Speckled(64, 64), 64, 64, 90); }
Bytes SpeckledPng() {
  const Bytes rgb = Speckled(64, 64);
  Bytes rgba;
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 200});
  return EncodePng(rgba, 64, 64);
}

Bytes FirstPart(Bytes bytes, double fraction) {
  bytes.resize(std::size_t(bytes.size() * fraction));
  return bytes;
}

void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = std::uint8_t(value >> 8);
  bytes[at + 1] = std::uint8_t(value);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value >> 16);
  Put16(bytes, at + 2, value & 0xFFFF);
}

// Offset of the baseline frame header (marker FF C0) of an encoded JPEG.
std::size_t FrameHeader(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  }
  ADD_FAILURE() << "no frame header";
  return 0;
}

// A valid JPEG whose frame header claims another size; the data stays that of 64 x 64.
Bytes JpegClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes jpeg = SpeckledJpeg();
  const std::size_t sof = FrameHeader(jpeg);
  Put16(jpeg, sof + 5, height);
  Put16(jpeg, sof + 7, width);
  return jpeg;
}

// A PNG whose header claims another size, with a correct checksum so only the size is wrong.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes png = SpeckledPng();
  Put32(png, 16, width);
  Put32(png, 20, height);
  Put32(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)));  // over "IHDR" and its 13 bytes
  return png;
}

TEST_F(DecodeTest, PngGivesItsExactColoursAndAlpha) {
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 250, 240, 230, 1, 7, 8, 9, 255};
  PictureRgba8 picture;
  ASSERT_EQ(DecodePictureFile(Write("flare.png", EncodePng(rgba, 3, 2)), picture), S_OK);
  EXPECT_EQ(picture.width, 3u);
  EXPECT_EQ(picture.height, 2u);
  EXPECT_EQ(picture.pixels, rgba);
}

TEST_F(DecodeTest, JpegGivesOpaqueRgbaCloseToWhatWasWritten) {
  PictureRgba8 picture;
  ASSERT_EQ(DecodePictureFile(Write("sky.jpg", EncodeJpeg(Repeat(16, 8, {200, 100, 50}), 16, 8, 100)), picture),
            S_OK);
  ASSERT_EQ(picture.width, 16u);
  ASSERT_EQ(picture.height, 8u);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    EXPECT_NEAR(picture.pixels[i], 200, 2);
    EXPECT_NEAR(picture.pixels[i + 1], 100, 2);
    EXPECT_NEAR(picture.pixels[i + 2], 50, 2);
    ASSERT_EQ(picture.pixels[i + 3], 255);
  }
}

TEST_F(DecodeTest, TheContentDecidesTheDecoderNotTheName) {
  PictureRgba8 picture;
  EXPECT_EQ(DecodePictureFile(Write("flare.jpg", EncodePng(Repeat(2, 2, {1, 2, 3, 4}), 2, 2)), picture), S_OK);
  EXPECT_EQ(picture.pixels, Repeat(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(DecodePictureFile(Write("sky.png", SpeckledJpeg()), picture), S_OK);
  EXPECT_EQ(picture.width, 64u);
}

TEST_F(DecodeTest, SidesOfExactly16384AreAccepted) {
  PictureRgba8 picture;
  EXPECT_EQ(DecodePictureFile(Write("wide.png", EncodePng(Repeat(16384, 1, {9, 9, 9, 9}), 16384, 1)), picture),
            S_OK);
  EXPECT_EQ(picture.width, 16384u);
  EXPECT_EQ(DecodePictureFile(Write("tall.jpg", EncodeJpeg(Repeat(8, 16384, {9, 9, 9}), 8, 16384, 75)), picture),
            S_OK);
  EXPECT_EQ(picture.height, 16384u);
}

TEST_F(DecodeTest, BrokenFilesFailCleanlyAndLeaveNoPicture) {
  struct Case {
    const char* what;
    std::function<Bytes()> bytes;  // null: no file at all
  };
  const std::vector<Case> cases = {
      {"missing file", nullptr},
      {"empty file", [] { return Bytes{}; }},
      {"text named .jpg", [] { return Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'k', 'y', '\n'}; }},
      {"JPEG signature only", [] { return Bytes{0xFF, 0xD8, 0xFF}; }},
      {"JPEG cut inside its headers", [] { return FirstPart(SpeckledJpeg(), 0.05); }},
      {"JPEG cut inside its data", [] { return FirstPart(SpeckledJpeg(), 0.6); }},
      {"JPEG with a bad sample precision",
       [] {
         Bytes jpeg = SpeckledJpeg();
         jpeg[FrameHeader(jpeg) + 4] = 7;
         return jpeg;
       }},
      {"JPEG claiming 20000 x 20000", [] { return JpegClaiming(20000, 20000); }},
      {"JPEG 16385 pixels wide", [] { return EncodeJpeg(Repeat(16385, 8, {1, 2, 3}), 16385, 8, 75); }},
      {"PNG signature only", [] { return Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}; }},
      {"PNG cut inside its data", [] { return FirstPart(SpeckledPng(), 0.6); }},
      {"PNG with a damaged header checksum",
       [] {
         Bytes png = SpeckledPng();
         png[17] ^= 0x01;
         return png;
       }},
      {"PNG claiming 20000 x 20000", [] { return PngClaiming(20000, 20000); }},
      {"PNG 16385 pixels tall", [] { return EncodePng(Repeat(1, 16385, {1, 2, 3, 4}), 1, 16385); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.bytes ? Write("sky.jpg", c.bytes()) : Path("absent.jpg");
    PictureRgba8 picture{1, 1, {1, 2, 3, 4}};
    EXPECT_TRUE(Failed(DecodePictureFile(path, picture)));
    EXPECT_EQ(picture.width, 0u);
    EXPECT_EQ(picture.height, 0u);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

}  // namespace
}  // namespace halvarn::test

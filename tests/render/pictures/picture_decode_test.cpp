// Decoding JPEG and PNG files by their content, and refusing every kind of broken file cleanly.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "picture_files.h"
#include "picture_fixtures.h"
#include "whole_pictures.h"
#include "render/pictures/picture_decode.h"

namespace halvarn::test {
namespace {

class DecodeTest : public PictureFilesTest {};

// Two-byte big-endian samples from values on the 0..255 scale (v * 257, exact in 16 bits).
Bytes Wide(std::initializer_list<int> values) {
  Bytes bytes;
  // Each value is written twice: 128 becomes 0x80, 0x80, which is 32896, or 128 * 257.
  for (int v : values) bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v)});
  return bytes;
}

TEST_F(DecodeTest, PngGivesItsExactColoursAndAlpha) {
  // Six pixels whose alphas run 255, 128, 0, 40, 1 and 255. Colours such as 10, 20, 30 under alpha
  // 40 must come back unchanged, so the decoder must neither premultiply nor clear colour under
  // low alpha.
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 250, 240, 230, 1, 7, 8, 9, 255};
  PictureRgba8 picture;
  ASSERT_EQ(DecodePictureFile(Write("flare.png", EncodePng(rgba, 3, 2)), picture), S_OK);
  EXPECT_EQ(picture.width, 3u);
  EXPECT_EQ(picture.height, 2u);
  EXPECT_EQ(PixelsOf(picture), rgba);
}

TEST_F(DecodeTest, JpegGivesOpaqueRgbaCloseToWhatWasWritten) {
  PictureRgba8 picture;
  // Quality 100 keeps each channel within 2 of the flat colour written. A JPEG stores no alpha, so
  // every pixel must come out with alpha 255.
  ASSERT_EQ(DecodePictureFile(Write("sky.jpg", EncodeJpeg(Repeat(16, 8, {200, 100, 50}), 16, 8, 100)), picture),
            S_OK);
  ASSERT_EQ(picture.width, 16u);
  ASSERT_EQ(picture.height, 8u);
  for (std::size_t i = 0; i < picture.ByteCount(); i += 4) {
    EXPECT_NEAR(picture.pixels[i], 200, 2);
    EXPECT_NEAR(picture.pixels[i + 1], 100, 2);
    EXPECT_NEAR(picture.pixels[i + 2], 50, 2);
    ASSERT_EQ(picture.pixels[i + 3], 255);
  }
}

TEST_F(DecodeTest, TheContentDecidesTheDecoderNotTheName) {
  PictureRgba8 picture;
  // A PNG under a .jpg name and a JPEG under a .png name both decode, so the decoder is picked
  // from the bytes.
  EXPECT_EQ(DecodePictureFile(Write("flare.jpg", EncodePng(Repeat(2, 2, {1, 2, 3, 4}), 2, 2)), picture), S_OK);
  EXPECT_EQ(PixelsOf(picture), Repeat(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(DecodePictureFile(Write("sky.png", SpeckledJpeg()), picture), S_OK);
  EXPECT_EQ(picture.width, 64u);
}

TEST_F(DecodeTest, JpegIsDecodedAtTheSmallestReducedScaleThatCoversTheTarget) {
  const std::string path = Write("sky.jpg", EncodeJpeg(Repeat(643, 481, {90, 140, 220}), 643, 481, 90));
  struct Case {
    DecodeTarget target;
    std::uint32_t width, height;  // decoded: each side rounded up at the scale
  };
  // Each side is scaled by n/8 and rounded up, and the smallest n whose result covers both target
  // sides is used. For example, 643 and 481 at 1/8 give 81 x 61, and at 2/8 they give 161 x 121.
  // Target width 400 is missed at 4/8 (322) and met at 5/8 (402 x 301). When no n below 8 covers
  // the target, the file is decoded at full size.
  const std::vector<Case> cases = {
      {{}, 643, 481},          // no target: full size
      {{81, 61}, 81, 61},      // 1/8 covers it exactly
      {{82, 61}, 161, 121},    // one pixel wider: 2/8
      {{400, 10}, 402, 301},   // the wider side decides: 5/8
      {{643, 481}, 643, 481},  // the full size is the only cover
      {{1920, 1080}, 643, 481},  // never enlarged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target.width) + " x " + std::to_string(c.target.height));
    PictureRgba8 picture;
    ASSERT_EQ(DecodePictureFile(path, picture, c.target), S_OK);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.ByteCount(), std::size_t{c.width} * c.height * 4);
    // ByteCount() / 8 * 4 is half the bytes, rounded down to a pixel start. For 643 * 481 * 4 =
    // 1237132 bytes it gives byte 618564, which is pixel 154641 in row 240; + 2 picks that pixel's
    // blue.
    EXPECT_NEAR(picture.pixels[picture.ByteCount() / 8 * 4 + 2], 220, 3);  // blue mid-picture
  }
}

TEST_F(DecodeTest, PngKeepsItsFullSizeWhateverTheTarget) {
  PictureRgba8 picture;
  // The 8 x 8 target is smaller than the 64 x 64 file, yet PNGs are not reduced.
  ASSERT_EQ(DecodePictureFile(Write("flare.png", SpeckledPng()), picture, {8, 8}), S_OK);
  EXPECT_EQ(picture.width, 64u);
  EXPECT_EQ(picture.height, 64u);
}

TEST_F(DecodeTest, CmykAndYcckJpegsComeOutAsRgb) {
  // Red, then a half-strength blue-grey, written as each kind of file stores its inks.
  const Bytes inks = {0, 255, 255, 0, 128, 128, 0, 64};  // C, M, Y, K per pixel: ink amounts
  // Adobe files store each ink as 255 minus its amount, so the Adobe cases are given the inverted
  // bytes.
  Bytes inverted = inks;
  for (auto& v : inverted) v = std::uint8_t(255 - v);
  struct Case {
    const char* what;
    JpegInks kind;
    const Bytes& stored;
  };
  for (const Case& c : {Case{"Adobe CMYK, inks inverted", JpegInks::AdobeCmyk, inverted},
                        Case{"CMYK without an Adobe marker", JpegInks::PlainCmyk, inks},
                        Case{"Adobe YCCK", JpegInks::AdobeYcck, inverted}}) {
    SCOPED_TRACE(c.what);
    Bytes samples;
    // 8 x 16: a block of red over a block of blue-grey.
    for (int i = 0; i < 128; ++i) {
      // The first 64 pixels, the top 8 rows of 8, take the first stored pixel; the other 64 take
      // the second.
      const auto first = c.stored.begin() + (i < 64 ? 0 : 4);
      samples.insert(samples.end(), first, first + 4);
    }
    PictureRgba8 picture;
    ASSERT_EQ(DecodePictureFile(Write("sky.jpg", EncodeCmykJpeg(samples, 8, 16, c.kind)), picture), S_OK);
    ASSERT_EQ(picture.height, 16u);
    const std::uint8_t* red = picture.pixels.get();
    // 15 * 8 * 4 is the first pixel of row 15, the last row, which lies in the blue-grey half.
    const std::uint8_t* grey = picture.pixels.get() + 15 * 8 * 4;
    const int expected[2][4] = {{255, 0, 0, 255}, {96, 96, 191, 255}};  // (255 - ink) * (255 - K) / 255
    // For the blue-grey, C = M = 128 and K = 64 give red and green (255 - 128) * (255 - 64) / 255
    // = 127 * 191 / 255 ≈ 95, and blue 255 * 191 / 255 = 191, all within the tolerance of 4.
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_NEAR(red[channel], expected[0][channel], 4) << channel;
      EXPECT_NEAR(grey[channel], expected[1][channel], 4) << channel;
    }
  }
}

// Asked for a four-byte surface's order, a JPEG that decodes to exactly the target's size comes
// as B, G, R, 255: the very bytes of its R, G, B, A decode reordered. Any other size, and CMYK,
// which libjpeg does not convert, stay R, G, B, A, byte for byte as without the request.
TEST_F(DecodeTest, JpegAtTheTargetsSizeComesInTheSurfacesOrder) {
  Bytes grey(48 * 40);
  // A varied grey pattern, so the grey case has detail to compare byte for byte.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i * 37 % 251);
  struct Case {
    const char* what;
    Bytes file;
    DecodeTarget target;
    ChannelOrder order;
  };
  // The 96 x 80 file reaches exactly 48 x 40 at the 4/8 scale, so it also gets B, G, R. No scale
  // of the 48 x 40 file covers 49 columns, so that file decodes at its own size, which differs
  // from the target, and stays R, G, B, A.
  const std::vector<Case> cases = {
      {"colour, subsampled", EncodeJpeg(Speckled(48, 40), 48, 40, 90), {48, 40, true}, ChannelOrder::Bgra},
      {"colour, reduced to half", EncodeJpeg(Speckled(96, 80), 96, 80, 90), {48, 40, true}, ChannelOrder::Bgra},
      {"progressive", EncodeProgressiveJpeg(Speckled(48, 40), 48, 40, JpegScans::Standard), {48, 40, true},
       ChannelOrder::Bgra},
      {"grey", EncodeJpegSamples(grey, 48, 40, 1, JCS_GRAYSCALE, 90, [](jpeg_compress_struct&) {}), {48, 40, true},
       ChannelOrder::Bgra},
      {"one column short of the target", EncodeJpeg(Speckled(48, 40), 48, 40, 90), {49, 40, true},
       ChannelOrder::Rgba},
      {"CMYK", EncodeCmykJpeg(Bytes(48 * 40 * 4, 90), 48, 40, JpegInks::AdobeCmyk), {48, 40, true},
       ChannelOrder::Rgba},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("sky.jpg", c.file);
    PictureRgba8 asked, plain;
    ASSERT_EQ(DecodePictureFile(path, asked, c.target), S_OK);
    // Only width and height are passed here, so plain is decoded without the order request and
    // serves as the reference.
    ASSERT_EQ(DecodePictureFile(path, plain, {c.target.width, c.target.height}), S_OK);
    EXPECT_EQ(asked.order, c.order);
    EXPECT_EQ(plain.order, ChannelOrder::Rgba);
    Bytes expected = PixelsOf(plain);
    if (c.order == ChannelOrder::Bgra) {
      // Swapping bytes 0 and 2 of each pixel turns R, G, B, A into B, G, R, A, so asked must equal
      // plain apart from that swap.
      for (std::size_t i = 0; i < expected.size(); i += 4) std::swap(expected[i], expected[i + 2]);
    }
    EXPECT_EQ(PixelsOf(asked), expected);
  }
}

TEST_F(DecodeTest, ProgressiveJpegDecodesLikeItsBaselineTwin) {
  const Bytes rgb = Speckled(48, 40);
  PictureRgba8 progressive, baseline;
  ASSERT_EQ(DecodePictureFile(Write("p.jpg", EncodeProgressiveJpeg(rgb, 48, 40, JpegScans::Standard)), progressive),
            S_OK);
  ASSERT_EQ(DecodePictureFile(Write("b.jpg", EncodeJpeg(rgb, 48, 40, 95)), baseline), S_OK);
  ASSERT_EQ(progressive.ByteCount(), baseline.ByteCount());
  int worst = 0;
  for (std::size_t i = 0; i < baseline.ByteCount(); ++i) {
    // Keeps the largest difference of any byte between the two decodes; at most 2 is allowed.
    worst = std::max(worst, std::abs(int(progressive.pixels[i]) - int(baseline.pixels[i])));
  }
  EXPECT_LE(worst, 2);
}

TEST_F(DecodeTest, PngColourTypesDepthsAndInterlacingComeOutAsRgba8) {
  struct Case {
    const char* what;
    RawPng png;
    Bytes rgba;
  };
  // 13 x 11 covers every Adam7 pass with a ragged edge; each pixel its own colour.
  Bytes interlacedRgba;
  for (int i = 0; i < 13 * 11; ++i) {
    // i stays below 143, so red alone makes every pixel distinct; green wraps modulo 256 once i
    // passes 85.
    interlacedRgba.insert(interlacedRgba.end(), {std::uint8_t(i), std::uint8_t(3 * i), 7, std::uint8_t(255 - i)});
  }
  // One-bit grey 0xA0 holds the bits 1, 0, 1 for its three pixels, giving white, black, white. The
  // palette case has indices 1 then 0, and its single transparency value applies to entry 0 only,
  // so entry 1 stays opaque.
  const std::vector<Case> cases = {
      {"grey", {2, 1, 8, 0, false, {0, 200}, {}, {}}, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey and alpha", {2, 1, 8, 4, false, {10, 20, 30, 40}, {}, {}}, {10, 10, 10, 20, 30, 30, 30, 40}},
      {"one-bit grey", {3, 1, 1, 0, false, {0xA0}, {}, {}}, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      // Without a gamma chunk 16-bit samples are taken as linear light, and brightened to sRGB.
      {"16-bit RGB", {1, 1, 16, 2, false, Wide({255, 128, 3}), {}, {}}, {255, 186, 33, 255}},
      {"palette with transparency", {2, 1, 8, 3, false, {1, 0}, {9, 8, 7, 250, 251, 252}, {100}},
       {250, 251, 252, 255, 9, 8, 7, 100}},
      {"interlaced RGBA", {13, 11, 8, 6, true, interlacedRgba, {}, {}}, interlacedRgba},
      {"interlaced, one pixel", {1, 1, 8, 2, true, {5, 6, 7}, {}, {}}, {5, 6, 7, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureRgba8 picture;
    ASSERT_EQ(DecodePictureFile(Write("flare.png", EncodeRawPng(c.png)), picture), S_OK);
    EXPECT_EQ(picture.width, c.png.width);
    EXPECT_EQ(picture.height, c.png.height);
    EXPECT_EQ(PixelsOf(picture), c.rgba);
  }
}

// libpng puts the passes together after its transforms: every form decodes interlaced to
// the very pixels it decodes to plain.
TEST_F(DecodeTest, InterlacedPngsDecodeToThePixelsOfThePlainOnes) {
  constexpr std::uint32_t kWidth = 13, kHeight = 11;  // every pass, ragged edges
  auto samples = [](std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(i * 37 + i / 7);
    return bytes;
  };
  // Sample counts follow each row's bytes: 13 one-bit pixels take 2 bytes, 13 four-bit indices
  // take 7, and 16-bit RGB takes 6 per pixel. The 48-byte palette holds 16 entries of three bytes,
  // and the transparency values cover the first two.
  const std::vector<RawPng> forms = {
      {kWidth, kHeight, 1, 0, false, samples(2 * kHeight), {}, {}},                   // one-bit grey
      {kWidth, kHeight, 4, 3, false, samples(7 * kHeight), samples(48), {9, 200}},    // palette, transparency
      {kWidth, kHeight, 16, 2, false, samples(kWidth * 6 * kHeight), {}, {}},         // 16-bit RGB
      {kWidth, kHeight, 8, 6, false, samples(kWidth * 4 * kHeight), {}, {}},          // RGBA
  };
  for (const RawPng& form : forms) {
    SCOPED_TRACE(testing::Message() << "depth " << form.bitDepth << ", colour type " << form.colourType);
    RawPng interlaced = form;
    // Only the interlace flag differs from the plain form.
    interlaced.interlaced = true;
    PictureRgba8 plainPicture, interlacedPicture;
    ASSERT_EQ(DecodePictureFile(Write("plain.png", EncodeRawPng(form)), plainPicture), S_OK);
    ASSERT_EQ(DecodePictureFile(Write("interlaced.png", EncodeRawPng(interlaced)), interlacedPicture), S_OK);
    EXPECT_EQ(interlacedPicture.width, kWidth);
    EXPECT_EQ(interlacedPicture.height, kHeight);
    EXPECT_EQ(PixelsOf(interlacedPicture), PixelsOf(plainPicture));
  }
}

TEST_F(DecodeTest, SidesOfExactly16384AreAccepted) {
  PictureRgba8 picture;
  // 16384 is accepted as a width for PNG and as a height for JPEG; the failure cases below go one
  // past it.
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
  // The size cases pair with the accepted 16384: sides of 16385 fail. 16384 x 4097 also fails,
  // although as one-bit grey it stores only 2048 bytes per row, so the refusal rests on the
  // decoded size rather than the file's size.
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
      {"JPEG claiming 20000 x 20000", [] { return ClaimSize(SpeckledJpeg(), 20000, 20000); }},
      {"JPEG claiming 16384 x 8501 over 64 x 64 data", [] { return ClaimSize(SpeckledJpeg(), 16384, 8501); }},
      {"JPEG cut inside its data and closed",
       [] {
         Bytes jpeg = FirstPart(SpeckledJpeg(), 0.6);
         // Appending the end-of-image marker after truncated data must not make the file pass.
         jpeg.insert(jpeg.end(), {0xFF, 0xD9});
         return jpeg;
       }},
      {"progressive JPEG of 190 scans",
       [] { return EncodeProgressiveJpeg(Speckled(16, 16), 16, 16, JpegScans::OneCoefficientEach); }},
      {"JPEG 16385 pixels wide", [] { return EncodeJpeg(Repeat(16385, 8, {1, 2, 3}), 16385, 8, 75); }},
      {"PNG signature only", [] { return Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}; }},
      {"PNG cut inside its data", [] { return FirstPart(SpeckledPng(), 0.6); }},
      {"PNG with a damaged header checksum",
       [] {
         Bytes png = SpeckledPng();
         // Byte 17 lies inside the header chunk's data, after the 8-byte signature and the chunk's
         // length and type, so flipping one bit there leaves its stored checksum wrong.
         png[17] ^= 0x01;
         return png;
       }},
      {"stored PNG of 2.4 MB cut past its first 2 MiB", [] { return FirstPart(LargeStoredPng(), 0.95); }},
      {"stored PNG of 2.4 MB with a pixel's byte changed past its first 2 MiB", LargeStoredPngWithAChangedPixel},
      {"PNG claiming 20000 x 20000", [] { return PngClaiming(20000, 20000); }},
      {"PNG 16385 pixels tall", [] { return EncodePng(Repeat(1, 16385, {1, 2, 3, 4}), 1, 16385); }},
      {"PNG of 16384 x 4097 pixels, one over the decoded limit",
       [] { return EncodeRawPng({16384, 4097, 1, 0, false, Bytes(std::size_t{2048} * 4097, 0), {}, {}}); }},
      {"interlaced PNG cut inside its data",
       [] {
         // Speckled(256, 64) holds 256 * 64 * 3 = 49152 bytes, and a third of that is 16384.
         const Bytes rgba = FirstPart(Speckled(256, 64), 1.0 / 3);  // 64 x 64 x 4 bytes of noise
         return FirstPart(EncodeRawPng({64, 64, 8, 6, true, rgba, {}, {}}), 0.6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every written case uses the .jpg name whatever its content; the null case points at a file
    // that is never written.
    const std::string path = c.bytes ? Write("sky.jpg", c.bytes()) : Path("absent.jpg");
    // Starts from a 1 x 1 picture so the checks below show that failure clears it, not just that
    // it stayed empty.
    PictureRgba8 picture = PictureOf(1, 1, {1, 2, 3, 4});
    EXPECT_TRUE(Failed(DecodePictureFile(path, picture)));
    EXPECT_EQ(picture.width, 0u);
    EXPECT_EQ(picture.height, 0u);
    EXPECT_TRUE(picture.Bytes().empty());
  }
}

}  // namespace
}  // namespace halvarn::test

// Encoding the decoder tests' special pictures with libjpeg's and libpng's full interfaces.
#include "picture_fixtures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "picture_writer.h"

namespace halvarn::test {

namespace {

// Stores the low 16 bits of value big-endian, high byte first, as JPEG and PNG headers hold them.
void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = std::uint8_t(value >> 8);
  bytes[at + 1] = std::uint8_t(value);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value >> 16);
  Put16(bytes, at + 2, value & 0xFFFF);
}

}  // namespace

Bytes Speckled(std::uint32_t width, std::uint32_t height) {
  Bytes rgb(std::size_t{width} * height * 3);
  // A fixed seed and recurrence make the same bytes every run; each byte is the state's top 8
  // bits.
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
  // Alpha 200 after each RGB triple: 64 x 64 x 3 = 12288 bytes become 16384.
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 200});
  return EncodePng(rgba, 64, 64);
}

namespace {
constexpr std::uint32_t kLargeSide = 768;
// Speckled gives width x height x 3 bytes: 3072 x 256 x 3 = 2359296, exactly 768 x 768 x 4.
Bytes LargeSpeckledRgba() { return Speckled(kLargeSide * 4, kLargeSide / 3); }  // 768 x 768 x 4 bytes
}  // namespace

Bytes LargeStoredPng() { return EncodePng(LargeSpeckledRgba(), kLargeSide, kLargeSide, PngDeflate::Stored); }

Bytes LargeStoredPngWithAChangedPixel() {
  const Bytes rgba = LargeSpeckledRgba();
  Bytes png = LargeStoredPng();
  // A run of the rows' own bytes, 2.2 MB in, found where the file stores it.
  const auto run = rgba.begin() + 2'200'000;
  const auto at = std::search(png.begin(), png.end(), run, run + 32);
  EXPECT_NE(at, png.end());
  // Flips the low bit of the first match; with none, the file comes back unchanged after the
  // failed expectation.
  if (at != png.end()) *at ^= 0x01;
  return png;
}

Bytes FirstPart(Bytes bytes, double fraction) {
  bytes.resize(std::size_t(bytes.size() * fraction));
  return bytes;
}

std::size_t FrameHeader(const Bytes& jpeg) {
  // Starts at 2, past the file's opening marker; i + 1 < size keeps the marker's second byte in
  // range.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
  }
  ADD_FAILURE() << "no frame header";
  return 0;
}

Bytes ClaimSize(Bytes jpeg, std::uint32_t width, std::uint32_t height) {
  const std::size_t sof = FrameHeader(jpeg);
  // After FF Cn come a 2-byte length and a 1-byte precision, so height sits at +5 and width at +7.
  Put16(jpeg, sof + 5, height);
  Put16(jpeg, sof + 7, width);
  return jpeg;
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height, bool interlaced) {
  Bytes png = SpeckledPng();
  // Signature 8 bytes, then IHDR's 4-byte length and 4-byte type, so width is at 16, height at 20,
  // the interlace byte at 28 and the CRC at 29.
  Put32(png, 16, width);
  Put32(png, 20, height);
  png[28] = interlaced ? 1 : 0;
  Put32(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)));  // over "IHDR" and its 13 bytes
  return png;
}

Bytes EncodeProgressiveJpeg(const Bytes& rgb, std::uint32_t width, std::uint32_t height, JpegScans scans) {
  // Declared outside the callback because info.scan_info keeps pointing into it while the encoder
  // runs.
  std::vector<jpeg_scan_info> script;
  return EncodeJpegSamples(rgb, width, height, 3, JCS_RGB, 95, [&](jpeg_compress_struct& info) {
    jpeg_simple_progression(&info);
    if (scans == JpegScans::Standard) return;
    // Replaces the script jpeg_simple_progression set: one DC scan of all three components, then
    // one scan per component for each k from 1 to 63, with Ss = Se = k.
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int component = 0; component < 3; ++component) {
      for (int k = 1; k < 64; ++k) script.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
    }
    info.scan_info = script.data();
    info.num_scans = int(script.size());
  });
}

Bytes EncodeCmykJpeg(const Bytes& samples, std::uint32_t width, std::uint32_t height, JpegInks inks) {
  return EncodeJpegSamples(samples, width, height, 4, JCS_CMYK, 95, [&](jpeg_compress_struct& info) {
    if (inks == JpegInks::AdobeYcck) jpeg_set_colorspace(&info, JCS_YCCK);
    // The Adobe marker goes into AdobeCmyk and AdobeYcck files, not PlainCmyk; for YCCK libjpeg
    // converts the CMYK samples itself.
    info.write_Adobe_marker = inks != JpegInks::PlainCmyk;
  });
}

Bytes EncodeRawPng(const RawPng& raw) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes bytes;
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, raw.width, raw.height, raw.bitDepth, raw.colourType,
               raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Palette bytes are taken in threes; one or two trailing bytes are ignored.
  for (std::size_t i = 0; i + 2 < raw.palette.size(); i += 3) {
    palette.push_back({raw.palette[i], raw.palette[i + 1], raw.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!raw.transparency.empty()) {
    png_set_tRNS(png, info, raw.transparency.data(), int(raw.transparency.size()), nullptr);
  }
  std::vector<png_bytep> rows(raw.height);
  // Row length comes from the buffer's size; libpng adds each row's filter byte itself.
  const std::size_t rowBytes = raw.rows.size() / raw.height;
  for (std::uint32_t y = 0; y < raw.height; ++y) rows[y] = const_cast<png_bytep>(raw.rows.data() + y * rowBytes);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace halvarn::test

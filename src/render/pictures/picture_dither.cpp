// Ordered dithering of premultiplied float pixels into the four device pixel layouts.
#include "render/pictures/picture_dither.h"

#include <algorithm>
#include <cmath>

namespace halvarn {

namespace {

constexpr std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// A pixel's dither offset, spread evenly over [0, 1) so that on average the quantised
// level equals the exact value.
float Threshold(std::uint32_t x, std::uint32_t y) { return (kBayer8[y & 7][x & 7] + 0.5f) / 64.0f; }

// value on the 0..255 scale to a level 0..maxLevel.
std::uint32_t Quantise(float value, std::uint32_t maxLevel, float threshold) {
  const float level = std::floor(value * (float(maxLevel) / 255.0f) + threshold);
  return static_cast<std::uint32_t>(std::clamp(level, 0.0f, float(maxLevel)));
}

struct Straight {
  float r, g, b, a;
};

Straight Unpremultiply(const float* p) {
  if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float k = 255.0f / p[3];
  return {p[0] * k, p[1] * k, p[2] * k, p[3]};
}

void StorePixel(const Straight& c, PixelFormat format, float t, std::uint8_t* out) {
  switch (format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8:
      out[0] = std::uint8_t(Quantise(c.b, 255, t));
      out[1] = std::uint8_t(Quantise(c.g, 255, t));
      out[2] = std::uint8_t(Quantise(c.r, 255, t));
      out[3] = format == PixelFormat::X8R8G8B8 ? 0xFF : std::uint8_t(Quantise(c.a, 255, t));
      break;
    case PixelFormat::A8L8:
      out[0] = std::uint8_t(Quantise(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 255, t));
      out[1] = std::uint8_t(Quantise(c.a, 255, t));
      break;
    case PixelFormat::A4R4G4B4: {
      const std::uint32_t word = Quantise(c.a, 15, t) << 12 | Quantise(c.r, 15, t) << 8 |
                                 Quantise(c.g, 15, t) << 4 | Quantise(c.b, 15, t);
      out[0] = std::uint8_t(word & 0xFF);
      out[1] = std::uint8_t(word >> 8);
      break;
    }
    case PixelFormat::Unknown: break;
  }
}

}  // namespace

bool RowFits(PixelFormat format, std::uint32_t width, std::int32_t pitch) {
  const int bytes = BytesPerPixel(format);
  return bytes != 0 && pitch >= 0 && std::uint64_t(pitch) >= std::uint64_t{width} * bytes;
}

void StoreDitheredRow(const float* row, std::uint32_t width, std::uint32_t y, PixelFormat format, std::uint8_t* out) {
  const int bytes = BytesPerPixel(format);
  for (std::uint32_t x = 0; x < width; ++x, row += 4, out += bytes) {
    StorePixel(Unpremultiply(row), format, Threshold(x, y), out);
  }
}

bool StoreDithered(const PicturePremul& picture, PixelFormat format, std::uint8_t* bits, std::int32_t pitch) {
  if (!RowFits(format, picture.width, pitch)) return false;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    StoreDitheredRow(picture.pixels.data() + std::size_t{y} * picture.width * 4, picture.width, y, format,
                     bits + std::size_t{y} * std::size_t(pitch));
  }
  return true;
}

}  // namespace halvarn

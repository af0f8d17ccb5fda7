// Ordered dithering of premultiplied float pixels into the four device pixel layouts.
#include "render/pictures/picture_dither.h"

#include <algorithm>

#include "render/pictures/picture_kernels.h"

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

// scaled (a value already on the 0..maxLevel scale) plus its dither offset, rounded down to a
// level 0..maxLevel. Truncating after the clamp rounds down as floor would, without a call
// into the maths library for every channel of every pixel (a sky holds millions).
std::uint32_t Level(float scaled, float threshold, float maxLevel) {
  return static_cast<std::uint32_t>(std::min(std::max(scaled + threshold, 0.0f), maxLevel));
}

// Straight (not premultiplied) colour on the 0..255 scale, alpha 0 for a clear pixel.
struct Straight {
  float r, g, b, a;
};

Straight Unpremultiply(const float* p) {
  if (p[3] <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float k = 255.0f / p[3];
  return {p[0] * k, p[1] * k, p[2] * k, p[3]};
}

// One row of a two-byte format, channel by channel.
template <PixelFormat kFormat>
void StoreRow(const float* row, std::uint32_t width, const float (&t)[8], std::uint8_t* out) {
  // A value on the 0..255 scale times this is on the 0..15 scale.
  constexpr float kToNibble = 15.0f / 255.0f;
  for (std::uint32_t x = 0; x < width; ++x, row += 4) {
    const Straight c = Unpremultiply(row);
    const float threshold = t[x & 7];
    if constexpr (kFormat == PixelFormat::A8L8) {
      out[0] = std::uint8_t(Level(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, threshold, 255.0f));
      out[1] = std::uint8_t(Level(c.a, threshold, 255.0f));
      out += 2;
    } else {
      const std::uint32_t word =
          Level(c.a * kToNibble, threshold, 15.0f) << 12 | Level(c.r * kToNibble, threshold, 15.0f) << 8 |
          Level(c.g * kToNibble, threshold, 15.0f) << 4 | Level(c.b * kToNibble, threshold, 15.0f);
      out[0] = std::uint8_t(word & 0xFF);
      out[1] = std::uint8_t(word >> 8);
      out += 2;
    }
  }
}

}  // namespace

bool RowFits(PixelFormat format, std::uint32_t width, std::int32_t pitch) {
  const int bytes = BytesPerPixel(format);
  return bytes != 0 && pitch >= 0 && std::uint64_t(pitch) >= std::uint64_t{width} * bytes;
}

void StoreDitheredRow(const float* row, std::uint32_t width, std::uint32_t y, PixelFormat format, std::uint8_t* out) {
  float t[8];
  for (std::uint32_t x = 0; x < 8; ++x) t[x] = Threshold(x, y);
  switch (format) {
    // The four-byte formats take the steps of Unpremultiply and Level lane by lane, a whole
    // pixel or two at once.
    case PixelFormat::X8R8G8B8: PictureKernelsInUse().storeRow8888(row, width, t, true, out); break;
    case PixelFormat::A8R8G8B8: PictureKernelsInUse().storeRow8888(row, width, t, false, out); break;
    case PixelFormat::A8L8: StoreRow<PixelFormat::A8L8>(row, width, t, out); break;
    case PixelFormat::A4R4G4B4: StoreRow<PixelFormat::A4R4G4B4>(row, width, t, out); break;
    case PixelFormat::Unknown: break;
  }
}

void StoreOpaqueRow(const std::uint8_t* rgba, std::uint32_t width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x, rgba += 4, out += 4) {
    out[0] = rgba[2];
    out[1] = rgba[1];
    out[2] = rgba[0];
    out[3] = 0xFF;
  }
}

}  // namespace halvarn

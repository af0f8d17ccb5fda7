// In-memory pictures between decoding, scaling and storing into a surface or texture.
#pragma once
#include <cstdint>
#include <vector>

namespace halvarn {

// Larger sides are refused before any pixel memory is taken.
inline constexpr std::uint32_t kMaxPictureSide = 16384;

// The most pixels a picture may have once decoded (after a JPEG's reduced-scale decoding):
// 8192 x 8192, 256 MiB as RGBA. A sky is drawn at screen size, so this leaves room for an
// 8K screen while a small file claiming 16384 x 16384 (1 GiB) is refused before decoding.
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;

// A decoded picture: rows top to bottom, 4 bytes a pixel in the order R, G, B, A,
// alpha not premultiplied (255 for pictures without alpha).
struct PictureRgba8 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// A filtered picture: 4 floats a pixel, R, G, B, A on the 0..255 scale, the colour
// premultiplied by alpha / 255 so transparent pixels weigh nothing in the filter.
struct PicturePremul {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<float> pixels;
};

}  // namespace halvarn

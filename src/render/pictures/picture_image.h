// In-memory pictures between decoding, scaling and storing into a surface or texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/pixel_block.h"

namespace halvarn {

// Larger sides are refused before any pixel memory is taken.
inline constexpr std::uint32_t kMaxPictureSide = 16384;

// The most pixels a picture may have once decoded (after a JPEG's reduced-scale decoding):
// 8192 x 8192, 256 MiB as RGBA. A sky is drawn at screen size, so this leaves room for an
// 8K screen while a small file claiming 16384 x 16384 (1 GiB) is refused before decoding.
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;

// The order of a decoded picture's bytes. Bgra, the bytes of an X8R8G8B8 or A8R8G8B8 surface
// (B, G, R, 255), only comes for an opaque picture decoded at exactly the size of such a
// surface when asked for (DecodeTarget::surfaceOrder): it is stored as it is, never filtered.
enum class ChannelOrder : std::uint8_t { Rgba, Bgra };

// A decoded picture: rows top to bottom, 4 bytes a pixel in the order R, G, B, A,
// alpha not premultiplied (255 for pictures without alpha), or B, G, R, 255 (see above).
// The bytes are a pixel block the decoder writes once, never filled before: a file cut
// short costs memory for the rows it held, and a screenful faults in by huge pages.
struct PictureRgba8 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelBlock pixels;  // width x height x 4 bytes; null while the picture is empty
  ChannelOrder order = ChannelOrder::Rgba;

  std::size_t ByteCount() const { return std::size_t{width} * height * 4; }
  std::span<const std::uint8_t> Bytes() const { return {pixels.get(), pixels ? ByteCount() : 0}; }
};

// A filtered picture: 4 floats a pixel, R, G, B, A on the 0..255 scale, the colour
// premultiplied by alpha / 255 so transparent pixels weigh nothing in the filter.
struct PicturePremul {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<float> pixels;
};

}  // namespace halvarn

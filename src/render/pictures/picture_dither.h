// Storing a filtered picture into locked surface memory in one of the device's pixel formats.
#pragma once
#include <cstdint>

#include "render/graphics.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

// Each channel is quantised with an 8 x 8 ordered (Bayer) dither at its own depth, so
// 4-bit channels show no bands and values that already sit on a level come out exact.
// Layouts:
//   X8R8G8B8  B, G, R, 0xFF: the filler byte is always 0xFF, the opaque alpha of the
//             colour, so images of this format compare byte for byte with each other
//   A8R8G8B8  B, G, R, A
//   A8L8      luminance (0.299 R + 0.587 G + 0.114 B), alpha
//   A4R4G4B4  16-bit little-endian word, alpha bits 12-15, red 8-11, green 4-7, blue 0-3

// Whether rows of width pixels of format fit in pitch bytes (false for Unknown).
bool RowFits(PixelFormat format, std::uint32_t width, std::int32_t pitch);

// Stores one row of width premultiplied pixels as row y of the picture (y picks the dither
// pattern's row) at out. The format must be known.
void StoreDitheredRow(const float* row, std::uint32_t width, std::uint32_t y, PixelFormat format, std::uint8_t* out);

// Stores one row of width opaque R, G, B, A bytes in X8R8G8B8 or A8R8G8B8 at out: the bytes
// StoreDitheredRow stores for the same row filtered at its own size (weight 1, alpha 255,
// every value already on a level), reordered without a pass through floats.
void StoreOpaqueRow(const std::uint8_t* rgba, std::uint32_t width, std::uint8_t* out);

}  // namespace halvarn

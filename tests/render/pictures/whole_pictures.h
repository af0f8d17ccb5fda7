// Whole-picture forms of the row-by-row scaling and dithering, for tests that look at a
// picture all at once.
#pragma once
#include <cstdint>
#include <vector>

#include "render/pictures/picture_dither.h"
#include "render/pictures/picture_scale.h"

namespace halvarn {

// A decoded picture of width x height pixels holding rgba (R, G, B, A bytes), and back.
PictureRgba8 PictureOf(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> PixelsOf(const PictureRgba8& picture);

// The scaled rows gathered into a picture.
PicturePremul ScalePicture(const PictureRgba8& source, std::uint32_t width, std::uint32_t height);
PicturePremul ScalePicture(const PicturePremul& source, std::uint32_t width, std::uint32_t height);

// Writes picture.width x picture.height pixels at bits, rows pitch bytes apart; the bytes
// between a row's end and the next row are left as they are. Returns false, writing
// nothing, when the rows do not fit (RowFits).
bool StoreDithered(const PicturePremul& picture, PixelFormat format, std::uint8_t* bits, std::int32_t pitch);

}  // namespace halvarn

// The two decoders behind DecodePictureFile, each reading an open file from its start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "render/graphics.h"
#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

HRESULT DecodeJpeg(std::FILE* file, DecodeTarget target, PictureRgba8& picture);
HRESULT DecodePng(std::FILE* file, PictureRgba8& picture);

// Room for a decoded picture of bytes (a pixel block, see PictureRgba8) in picture.pixels.
// Throws std::bad_alloc when memory runs out.
std::uint8_t* TakePictureRoom(PictureRgba8& picture, std::size_t bytes);

}  // namespace halvarn

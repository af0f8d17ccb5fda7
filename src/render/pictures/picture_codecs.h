// The two decoders behind DecodePictureFile, each reading an open file from its start.
#pragma once
#include <cstdio>

#include "render/graphics.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

HRESULT DecodeJpeg(std::FILE* file, PictureRgba8& picture);
HRESULT DecodePng(std::FILE* file, PictureRgba8& picture);

}  // namespace halvarn

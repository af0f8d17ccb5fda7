// Decoding a JPEG or PNG picture file, recognised by its content, into RGBA bytes.
#pragma once
#include <string>

#include "render/graphics.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

// S_OK with picture filled; E_FAIL when the file is missing, unreadable, neither JPEG nor
// PNG, damaged, cut short or larger than kMaxPictureSide on a side; E_OUTOFMEMORY when its
// pixels do not fit in memory. On failure picture is left empty.
HRESULT DecodePictureFile(const std::string& path, PictureRgba8& picture);

}  // namespace halvarn

// Decoding a JPEG or PNG picture file, recognised by its content, into RGBA bytes.
#pragma once
#include <cstdint>
#include <string>

#include "render/graphics.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

// The size the decoded picture is going to be scaled to. A JPEG larger than it on both sides
// is decoded at the smallest of libjpeg's reduced scales (1/8, 2/8, ... 8/8 of each side)
// that still covers it, so the final filter only ever shrinks. Zero sides: the full size.
// surfaceOrder: a JPEG without CMYK that decodes to exactly width x height comes in
// ChannelOrder::Bgra, the bytes of a four-byte surface of that size, straight from libjpeg.
struct DecodeTarget {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool surfaceOrder = false;
};

// S_OK with picture filled; E_FAIL when the file is missing, not a regular file, unreadable,
// neither JPEG nor PNG, damaged (for a JPEG: any warning of libjpeg's about its data), cut
// short, larger than kMaxPictureSide on a side, more than kMaxDecodedPixels once decoded, or
// a JPEG of more than 100 scans or one whose decoding needs more than 256 MiB of libjpeg's
// memory; E_OUTOFMEMORY when its pixels do not fit in memory. On failure picture is left
// empty.
HRESULT DecodePictureFile(const std::string& path, PictureRgba8& picture, DecodeTarget target = {});

}  // namespace halvarn

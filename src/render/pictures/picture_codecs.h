// The two decoders behind DecodePictureFile, each reading an open file from its start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/graphics.h"
#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

HRESULT DecodeJpeg(std::FILE* file, DecodeTarget target, PictureRgba8& picture);
HRESULT DecodePng(std::FILE* file, PictureRgba8& picture);

// Appends room for one row of rowBytes to bytes, which will hold at most totalBytes, and
// returns it. The capacity grows as rows arrive (doubling, never past totalBytes), so a file
// cut short costs memory for the rows it held, not for the size its header claims.
// Throws std::bad_alloc when memory runs out.
std::uint8_t* AppendRow(std::vector<std::uint8_t>& bytes, std::size_t rowBytes, std::size_t totalBytes);

// Row number row of bytes, whose rows are rowBytes long, growing bytes as AppendRow does to
// hold it when it does not yet (the rows between come as zeros). Throws std::bad_alloc when
// memory runs out.
std::uint8_t* RowAt(std::vector<std::uint8_t>& bytes, std::size_t row, std::size_t rowBytes, std::size_t totalBytes);

}  // namespace halvarn

// A texture's chain of levels filtered from a picture: all at once, or level 0 now and the rest when first read.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "render/graphics.h"
#include "render/pictures/picture_image.h"

namespace halvarn {

// Bytes in one row of a level of desc's size and format, rows packed.
std::size_t LevelRowBytes(const SurfaceDesc& desc);

// The levels' pixels as stored, level 0 filtered from the picture and each lower one from the
// level above as its rows come, so no level is ever held as floats. The levels share one
// huge-page mapping: the lower ones fault in with level 0, not a page at a time. Throws
// std::bad_alloc when memory runs out.
std::vector<StoredLevel> StoreChain(const PictureRgba8& picture, const std::vector<SurfaceDesc>& descs);

// Level 0 as StoreChain stores it; the lower levels with blocks of their own, untouched, and
// pending: the first of them to be made makes them all, with the bytes StoreChain gives them,
// from the picture, which they keep until then. A glare whose lower levels are never read
// then costs a third less processor time and never faults their pages in. Throws
// std::bad_alloc when memory runs out.
std::vector<StoredLevel> StoreChainLowerLevelsLater(std::shared_ptr<const PictureRgba8> picture,
                                                    const std::vector<SurfaceDesc>& descs);

}  // namespace halvarn

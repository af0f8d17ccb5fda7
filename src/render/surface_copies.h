// The rectangle copies of a CopyRects call as both devices check them, and the byte copy between processor pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "render/graphics.h"
#include "render/pixel_store.h"

namespace halvarn {

// One rectangle of a CopyRects call: from in the source, to its top-left in the destination.
struct SurfaceCopy {
  Rect from;
  Point to;
};

// One surface of a CopyRects call that its device has found to be its own and unlocked.
struct CopyEnd {
  SurfaceDesc desc;
  bool backBuffer = false;
};

// The checks after the device's own, in the order that decides the result: E_INVALIDCALL for
// formats that differ, rectangles missing (count > 0 without them) or not inside both
// surfaces; E_NOTAVAILABLE between two back buffers. On success copies holds the rectangles
// (the whole source to the top-left corner for count 0, each to its own place for points null).
HRESULT PlanSurfaceCopies(const CopyEnd& source, const CopyEnd& destination, const Rect* sourceRects,
                          std::uint32_t count, const Point* destinationPoints, std::vector<SurfaceCopy>& copies);

// Byte-exact copy of the destination rows [top, bottom) that copy writes (all of them when
// the range covers the copy), between pixels of one format.
void CopySurfaceRows(const PixelStore& from, PixelStore& to, const SurfaceCopy& copy, std::int32_t top,
                     std::int32_t bottom);

}  // namespace halvarn

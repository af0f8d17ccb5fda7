// Rectangle copies between the software device's surfaces.
#pragma once
#include <cstdint>

#include "render/graphics.h"

namespace halvarn {

// Byte-exact copies between the device's image surfaces and its back buffer, with the OpenGL
// device's checks and results.
HRESULT SoftCopyRects(std::uint64_t device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                      Surface* destination, const Point* destinationPoints);

}  // namespace halvarn

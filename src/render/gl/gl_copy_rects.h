// Rectangle copies between image surfaces and a device's back buffer.
#pragma once
#include "render/gl/gl_context.h"
#include "render/graphics.h"

namespace halvarn {

// Byte-exact, no conversion: both surfaces must have the same format, neither may be
// locked, every rectangle must lie inside both. Memory to memory, memory to back buffer and
// back buffer to memory; the back buffer must be the device's own. Nothing is copied unless
// every rectangle is valid.
HRESULT CopySurfaceRects(const GlContext* device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                         Surface* destination, const Point* destinationPoints);

}  // namespace halvarn

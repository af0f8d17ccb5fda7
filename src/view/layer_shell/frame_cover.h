// Fitting a frame to a surface of another size without stretching it: scaled to cover, centre kept.
#pragma once
#include <cstdint>

#include "render/soft/soft_render_window.h"

namespace halvarn {

// Where frame lands in an X8R8G8B8 target of target's size (rows top first, pitch bytes
// apart): at the same size a plain copy; otherwise scaled by one factor in both directions,
// the smallest that covers the target, with the frame's centre on the target's centre, so
// that the parts beyond the target's aspect are cut off, and filtered bilinearly. Nothing is
// written for an empty frame or target.
void CoverWithFrame(const FramePixels& frame, std::uint8_t* target, std::int32_t targetPitch, Size targetSize);

}  // namespace halvarn

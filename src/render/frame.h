// Drawing and presenting one frame of the scene, the per-step result check, and the fixed camera.
#pragma once
#include "render/camera.h"
#include "render/graphics.h"

namespace halvarn {

// True when the frame was presented; false when it ended early or a failure was still current.
bool RenderFrame();

// Shows "Rendering failed" for a failed result and returns false; true for a success.
bool CheckRender(HRESULT result);

}  // namespace halvarn

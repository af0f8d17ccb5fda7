// The fixed camera below the cloud plane, looking up at it at 45 degrees.
#pragma once
#include "render/graphics.h"

namespace halvarn {

// Left-handed look-at from the eye (0, -1, 1) toward the origin with up (0, 0, 1).
Matrix CameraView();

// Left-handed perspective: vertical field of view π/4, aspect 1 whatever the view's shape
// (the picture stretches to it), depth 0.0001 to 100000 mapped to 0..1.
Matrix CameraProjection();

// Sets the device's world (identity), view and projection transforms in that order; results are ignored.
void SetupCamera(Device& device);

}  // namespace halvarn

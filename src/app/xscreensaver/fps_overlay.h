// The --fps overlay: the frame rate and the processor load, drawn in the lower left corner
// of every frame just before it is shown.
#pragma once
#include <memory>

#include "render/graphics.h"

namespace halvarn {

// A graphics system whose devices are those of system, each drawing the overlay into its
// back buffer after the scene's frame is complete and before presenting it. The scene's own
// pixels outside the overlay's corner are left as the frame drew them, and the overlay is
// gone from the back buffer once the next frame copies the sky over it.
std::unique_ptr<GraphicsSystem> WithFpsOverlay(std::unique_ptr<GraphicsSystem> system);

}  // namespace halvarn

// A graphics system that hands every call on to another one and adds the time spent inside the
// calls to a clock: a frame's time in the graphics layer, apart from its time on the processor.
#pragma once
#include <chrono>
#include <memory>

#include "render/graphics.h"

namespace halvarn {

struct GraphicsClock {
  std::chrono::nanoseconds spent{0};
};

// Everything the wrapped system makes is wrapped in turn, so each call on a device, surface,
// texture or buffer is timed.
std::unique_ptr<GraphicsSystem> MakeTimedGraphicsSystem(std::unique_ptr<GraphicsSystem> inner,
                                                        std::shared_ptr<GraphicsClock> clock);

}  // namespace halvarn

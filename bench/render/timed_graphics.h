// A graphics system that hands every call on to another one and adds the time spent inside the
// calls to a clock: a frame's time in the graphics layer, apart from its time on the processor.
#pragma once
#include <chrono>
#include <memory>

#include "render/graphics.h"

namespace halvarn {

struct GraphicsClock {
  std::chrono::nanoseconds spent{0};     // wall time inside the calls
  std::chrono::nanoseconds threadCpu{0};  // the calling thread's processor time inside them
};

// The calling thread's processor time so far: time it waited or was not scheduled is left out.
std::chrono::nanoseconds ThreadCpuTime();

// The whole process's processor time so far, every thread together.
std::chrono::nanoseconds ProcessCpuTime();

// Everything the wrapped system makes is wrapped in turn, so each call on a device, surface,
// texture or buffer is timed.
std::unique_ptr<GraphicsSystem> MakeTimedGraphicsSystem(std::unique_ptr<GraphicsSystem> inner,
                                                        std::shared_ptr<GraphicsClock> clock);

}  // namespace halvarn

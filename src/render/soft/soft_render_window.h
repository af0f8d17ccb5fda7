// The kind of render window the software device presents into: one that shows frames of processor-drawn pixels.
#pragma once
#include <cstdint>

#include "render/graphics.h"

namespace halvarn {

// A frame as the software device hands it over: rows top first, 4 bytes a pixel (B, G, R,
// filler: X8R8G8B8), pitch bytes from one row to the next.
struct FramePixels {
  const std::uint8_t* bits = nullptr;
  std::int32_t pitch = 0;
  Size size;
};

// A device made on a window of this kind presents into it; on any other window (or none) the
// software device draws off screen, as the OpenGL device does.
class SoftRenderWindow : public RenderWindow {
 public:
  // Shows the frame scaled to the window's client size. False when the window could not
  // show it (gone, or no memory for its buffer).
  virtual bool ShowFrame(const FramePixels& frame) = 0;
};

}  // namespace halvarn

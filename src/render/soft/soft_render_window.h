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

// A buffer of the window's own that the device writes a frame into, in the FramePixels layout
// but with the fourth byte of every pixel 255 (opaque, as the window systems' layouts ask).
struct WritableFrame {
  std::uint8_t* bits = nullptr;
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

  // The buffer the window shows next, when it can show a frame of exactly that size unscaled:
  // the device writes every row of the frame into it, each band while it is still in cache,
  // and then calls ShowWrittenFrame, sparing ShowFrame's pass over the frame. Empty (bits null)
  // when there is none to offer (another size, nothing shown, no memory): the device then
  // calls ShowFrame.
  virtual WritableFrame BeginFrame(Size) { return {}; }
  // Shows the frame written into BeginFrame's buffer; frame is the same frame in the device's
  // memory, for any further views. False as for ShowFrame.
  virtual bool ShowWrittenFrame(const FramePixels& frame) { return ShowFrame(frame); }
};

}  // namespace halvarn

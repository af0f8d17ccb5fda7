// The software graphics system: devices that draw with the processor, no OpenGL context at all.
#pragma once
#include <set>

#include "render/graphics.h"

namespace halvarn {

struct SoftGraphicsOptions {
  // CreateTexture refuses these formats, so that a caller's fallback to its next format can
  // be exercised as on the OpenGL device.
  std::set<PixelFormat> refusedTextureFormats;
  // Threads that draw bands of rows; 0 takes the machine's cores.
  unsigned threads = 0;
};

// GetAdapterDisplayMode reports primaryScreen, which the caller (who knows the screens) gives.
// CreateDevice presents into a SoftRenderWindow; any other window (or none) gets an off-screen
// device whose back buffer has that window's client size (or, without a window, the size in
// the present parameters). A SoftRenderWindow must outlive the devices made on it: the device
// keeps a plain pointer to it (no Qt here to watch it go). Present answers E_FAIL when the
// window could not show the frame.
class SoftGraphicsSystem final : public GraphicsSystem {
 public:
  explicit SoftGraphicsSystem(DisplayMode primaryScreen, SoftGraphicsOptions options = {});

  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override;
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override;

 private:
  DisplayMode primaryScreen_;
  SoftGraphicsOptions options_;
};

}  // namespace halvarn

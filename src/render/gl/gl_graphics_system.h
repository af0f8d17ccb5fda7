// The OpenGL graphics system: the display mode and OpenGL devices on windows or off screen.
#pragma once
#include <set>

#include "render/graphics.h"

namespace halvarn {

struct GlGraphicsOptions {
  // CreateTexture refuses these formats as an OpenGL implementation without them would, so
  // that a caller's fallback to its next format can be exercised anywhere.
  std::set<PixelFormat> refusedTextureFormats;
};

// The application's primary screen in device pixels, as X8R8G8B8: what either graphics
// system reports as the display mode. E_FAIL without a QGuiApplication or a screen.
HRESULT PrimaryScreenDisplayMode(DisplayMode& mode);

// Needs a QGuiApplication. GetAdapterDisplayMode reports PrimaryScreenDisplayMode. CreateDevice presents into a GlRenderWindow; any other window (or
// none) gets an off-screen device whose back buffer has that window's client size (or,
// without a window, the size in the present parameters).
class GlGraphicsSystem final : public GraphicsSystem {
 public:
  explicit GlGraphicsSystem(GlGraphicsOptions options = {});

  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override;
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override;

 private:
  GlGraphicsOptions options_;
};

}  // namespace halvarn

// The software graphics system: the display mode the caller gave, and devices on windows or off screen.
#include "render/soft/soft_graphics_system.h"

#include "render/soft/soft_device.h"
#include "render/soft/soft_render_window.h"

namespace halvarn {

SoftGraphicsSystem::SoftGraphicsSystem(DisplayMode primaryScreen, SoftGraphicsOptions options)
    : primaryScreen_(primaryScreen), options_(std::move(options)) {}

HRESULT SoftGraphicsSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) {
  if (adapter != 0) return E_INVALIDCALL;
  mode = primaryScreen_;
  return S_OK;
}

// Only what the scene asks for: windowed, the display's format, no depth buffer.
HRESULT SoftGraphicsSystem::CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow,
                                         const PresentParameters& parameters, std::shared_ptr<Device>& device) {
  if (adapter != 0) return E_INVALIDCALL;
  if (!parameters.windowed || parameters.enableAutoDepthStencil ||
      (parameters.backBufferFormat != PixelFormat::X8R8G8B8 && parameters.backBufferFormat != PixelFormat::Unknown)) {
    return E_NOTAVAILABLE;
  }
  Size size{static_cast<std::int32_t>(parameters.backBufferWidth), static_cast<std::int32_t>(parameters.backBufferHeight)};
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) {
    if (!focusWindow) return E_INVALIDCALL;
    size = focusWindow->ClientSize();
  }
  return SoftDevice::Create(dynamic_cast<SoftRenderWindow*>(focusWindow), size, options_, device);
}

}  // namespace halvarn

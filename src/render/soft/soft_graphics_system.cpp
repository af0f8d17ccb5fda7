// The software graphics system: the display mode the caller gave, and devices on windows or off screen.
#include "render/soft/soft_graphics_system.h"

#include "render/device_request.h"
#include "render/soft/soft_device.h"
#include "render/soft/soft_render_window.h"

namespace halvarn {

SoftGraphicsSystem::SoftGraphicsSystem(DisplayMode primaryScreen, SoftGraphicsOptions options)
    : primaryScreen_(primaryScreen), options_(std::move(options)) {}

HRESULT SoftGraphicsSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) {
  // Only adapter 0 exists.
  if (adapter != 0) return E_INVALIDCALL;
  mode = primaryScreen_;
  return S_OK;
}

HRESULT SoftGraphicsSystem::CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow,
                                         const PresentParameters& parameters, std::shared_ptr<Device>& device) {
  Size size;
  HRESULT hr = CheckDeviceRequest(adapter, parameters);
  // The back-buffer size is only worked out when the request passes its checks, and the first
  // failure is returned.
  if (Succeeded(hr)) hr = RequestedBackBufferSize(focusWindow, parameters, size);
  if (Failed(hr)) return hr;
  // A window that is not a SoftRenderWindow casts to null, which makes an off-screen device.
  return SoftDevice::Create(dynamic_cast<SoftRenderWindow*>(focusWindow), size, options_, device);
}

}  // namespace halvarn

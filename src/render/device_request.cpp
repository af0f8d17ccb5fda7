// The checks of a request for a device.
#include "render/device_request.h"

namespace halvarn {

HRESULT CheckDeviceRequest(std::uint32_t adapter, const PresentParameters& parameters) {
  // Any adapter but 0 is an invalid call; a presentation these devices do not offer is reported as
  // not available instead.
  if (adapter != 0) return E_INVALIDCALL;
  if (!parameters.windowed || parameters.enableAutoDepthStencil ||
      (parameters.backBufferFormat != PixelFormat::X8R8G8B8 && parameters.backBufferFormat != PixelFormat::Unknown)) {
    return E_NOTAVAILABLE;
  }
  return S_OK;
}

HRESULT RequestedBackBufferSize(RenderWindow* focusWindow, const PresentParameters& parameters, Size& size) {
  size = {static_cast<std::int32_t>(parameters.backBufferWidth), static_cast<std::int32_t>(parameters.backBufferHeight)};
  // Both sides are replaced when either is 0: 800 × 0 with a 1024 × 768 client gives 1024 × 768;
  // without a window, size keeps the requested values.
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) {
    if (!focusWindow) return E_INVALIDCALL;
    size = focusWindow->ClientSize();
  }
  return S_OK;
}

}  // namespace halvarn

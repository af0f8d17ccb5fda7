// The checks both graphics systems make of a request for a device, and the back buffer size it asks for.
#pragma once
#include <cstdint>

#include "render/graphics.h"

namespace halvarn {

// Only what the scene asks for: adapter 0, windowed, the display's format, no depth buffer.
HRESULT CheckDeviceRequest(std::uint32_t adapter, const PresentParameters& parameters);
// The size asked for, or the focus window's client size when either side is 0;
// E_INVALIDCALL when that is needed and there is no window.
HRESULT RequestedBackBufferSize(RenderWindow* focusWindow, const PresentParameters& parameters, Size& size);

}  // namespace halvarn

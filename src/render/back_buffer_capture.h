// Reading the rendered picture back from the device, for the off-screen renderer and tests.
#pragma once
#include <cstdint>
#include <vector>

#include "render/graphics.h"

namespace halvarn {

struct CapturedImage {
  SurfaceDesc desc;
  std::vector<std::uint8_t> bytes;  // desc.height rows of desc.width pixels, no padding between rows
};

// Copies the whole back buffer into an image surface and takes its bytes out.
HRESULT CaptureBackBuffer(Device& device, CapturedImage& image);

// The bytes of a whole surface that can be locked for reading (the sky image, say).
HRESULT CaptureSurface(Surface& surface, CapturedImage& image);

}  // namespace halvarn

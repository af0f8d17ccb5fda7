// The software device's back buffer, and the checks of copies between it and image surfaces.
#pragma once
#include <memory>
#include <vector>

#include "render/graphics.h"
#include "render/image_surface.h"
#include "render/pixel_store.h"
#include "render/soft/soft_pending_reads.h"
#include "render/surface_copies.h"

namespace halvarn {

// X8R8G8B8, not lockable (as on the OpenGL device, CopyRects reads it).
class SoftBackBuffer final : public Surface {
 public:
  // Null when there is no memory for it.
  static std::shared_ptr<SoftBackBuffer> Create(Size size);

  HRESULT GetDesc(SurfaceDesc& desc) override;
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  PixelStore& Pixels() { return pixels_; }

 private:
  PixelStore pixels_;
};

// The hook of an image surface the software device made; null when another device made it.
SoftPendingReads* SoftReadsOf(ImageSurface& image);

// Checks a CopyRects call on the device whose back buffer is backBuffer with the OpenGL
// device's checks and results; when it passes, the two surfaces (each an image surface, or
// null for the back buffer) and the rectangles to copy.
HRESULT CheckCopyRects(SoftBackBuffer& backBuffer, Surface* source, const Rect* sourceRects, std::uint32_t count,
                       Surface* destination, const Point* destinationPoints, ImageSurface*& fromImage,
                       ImageSurface*& toImage, std::vector<SurfaceCopy>& copies);

}  // namespace halvarn

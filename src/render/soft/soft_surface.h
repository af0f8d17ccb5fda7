// The software device's surfaces: lockable image surfaces in memory, and its back buffer.
#pragma once
#include <memory>

#include "render/graphics.h"
#include "render/pixel_store.h"

namespace halvarn {

class SoftSurface final : public Surface {
 public:
  // An image surface: fails as PixelStore::Allocate does.
  static HRESULT CreateImage(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface);
  // The back buffer of the device numbered owner: X8R8G8B8, not lockable (as on the OpenGL
  // device, CopyRects reads it), null when there is no memory for it.
  static std::shared_ptr<SoftSurface> CreateBackBuffer(Size size, std::uint64_t owner);

  HRESULT GetDesc(SurfaceDesc& desc) override;
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  PixelStore& Pixels() { return pixels_; }
  // The device a back buffer belongs to; 0 for an image surface.
  std::uint64_t BackBufferOwner() const { return backBufferOwner_; }

 private:
  PixelStore pixels_;
  std::uint64_t backBufferOwner_ = 0;
};

// Byte-exact copies between the device's surfaces, with the OpenGL device's checks and results.
HRESULT SoftCopyRects(std::uint64_t device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                      Surface* destination, const Point* destinationPoints);

}  // namespace halvarn

// A picture in processor memory behind the Surface interface: the image surfaces of both devices and the software device's back buffer.
#pragma once
#include <cstdint>
#include <memory>

#include "render/graphics.h"
#include "render/pixel_store.h"

namespace halvarn {

class ImageSurface final : public Surface {
 public:
  // A lockable image surface: fails as PixelStore::Allocate does.
  static HRESULT Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                        std::shared_ptr<Surface>& surface);
  // The back buffer of the device numbered owner (not 0): X8R8G8B8, not lockable (as on the
  // OpenGL device, CopyRects reads it), null when there is no memory for it.
  static std::shared_ptr<ImageSurface> CreateBackBuffer(Size size, std::uint64_t owner);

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

}  // namespace halvarn

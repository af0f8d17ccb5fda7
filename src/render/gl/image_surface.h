// An image surface: a lockable picture in processor memory, copied to and from the back buffer.
#pragma once
#include "render/pixel_store.h"
#include "render/graphics.h"

namespace halvarn {

class ImageSurface final : public Surface {
 public:
  // Fails as PixelStore::Allocate does.
  static HRESULT Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                        std::shared_ptr<Surface>& surface);

  HRESULT GetDesc(SurfaceDesc& desc) override;
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  PixelStore& Pixels() { return pixels_; }

 private:
  PixelStore pixels_;
};

}  // namespace halvarn

// An image surface in processor memory.
#include "render/gl/image_surface.h"

namespace halvarn {

HRESULT ImageSurface::Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface) {
  // The surface is built first and handed to the caller only once Allocate succeeds; on failure
  // the new object is dropped and surface keeps whatever it held.
  auto created = std::make_shared<ImageSurface>();
  const HRESULT hr = created->pixels_.Allocate(width, height, format);
  if (Failed(hr)) return hr;
  surface = std::move(created);
  return S_OK;
}

HRESULT ImageSurface::GetDesc(SurfaceDesc& desc) {
  desc = pixels_.Desc();
  return S_OK;
}

HRESULT ImageSurface::LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  // The lock rules are PixelStore's: one lock at a time, and a null rect locks the whole picture.
  return pixels_.Lock(locked, rect, flags);
}

HRESULT ImageSurface::UnlockRect() { return pixels_.Unlock(); }

}  // namespace halvarn

// Image surfaces and back buffers in processor memory: making them, their description and locks.
#include "render/image_surface.h"

namespace halvarn {

HRESULT ImageSurface::Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface) {
  auto created = std::make_shared<ImageSurface>();
  const HRESULT hr = created->pixels_.Allocate(width, height, format);
  if (Failed(hr)) return hr;
  surface = std::move(created);
  return S_OK;
}

std::shared_ptr<ImageSurface> ImageSurface::CreateBackBuffer(Size size, std::uint64_t owner) {
  auto created = std::make_shared<ImageSurface>();
  if (Failed(created->pixels_.Allocate(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                                       PixelFormat::X8R8G8B8))) {
    return nullptr;
  }
  created->backBufferOwner_ = owner;
  return created;
}

HRESULT ImageSurface::GetDesc(SurfaceDesc& desc) {
  desc = pixels_.Desc();
  return S_OK;
}

HRESULT ImageSurface::LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  if (backBufferOwner_ != 0) return E_INVALIDCALL;
  return pixels_.Lock(locked, rect, flags);
}

HRESULT ImageSurface::UnlockRect() {
  if (backBufferOwner_ != 0) return E_INVALIDCALL;
  return pixels_.Unlock();
}

}  // namespace halvarn

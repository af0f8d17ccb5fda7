// Image surfaces, the back buffer, and the rectangle copies between them.
#include "render/soft/soft_surface.h"

#include <algorithm>
#include <cstring>

namespace halvarn {

HRESULT SoftSurface::CreateImage(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                 std::shared_ptr<Surface>& surface) {
  auto created = std::make_shared<SoftSurface>();
  const HRESULT hr = created->pixels_.Allocate(width, height, format);
  if (Failed(hr)) return hr;
  surface = std::move(created);
  return S_OK;
}

std::shared_ptr<SoftSurface> SoftSurface::CreateBackBuffer(Size size, std::uint64_t owner) {
  auto created = std::make_shared<SoftSurface>();
  if (Failed(created->pixels_.Allocate(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                                       PixelFormat::X8R8G8B8))) {
    return nullptr;
  }
  created->backBufferOwner_ = owner;
  return created;
}

HRESULT SoftSurface::GetDesc(SurfaceDesc& desc) {
  desc = pixels_.Desc();
  return S_OK;
}

HRESULT SoftSurface::LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  if (backBufferOwner_ != 0) return E_INVALIDCALL;
  // A read-only lock leaves the pixels as the recorded copies will find them.
  if ((flags & kLockReadOnly) == 0 && !pixels_.IsLocked()) RunPendingReads();
  return pixels_.Lock(locked, rect, flags);
}

HRESULT SoftSurface::UnlockRect() {
  if (backBufferOwner_ != 0) return E_INVALIDCALL;
  return pixels_.Unlock();
}

namespace {
// An unlocked image surface, or the back buffer of this device.
SoftSurface* Endpoint(std::uint64_t device, Surface* surface) {
  auto* soft = dynamic_cast<SoftSurface*>(surface);
  if (!soft || soft->Pixels().IsLocked()) return nullptr;
  if (soft->BackBufferOwner() != 0 && soft->BackBufferOwner() != device) return nullptr;
  return soft;
}
}  // namespace

HRESULT CheckCopyRects(std::uint64_t device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                       Surface* destination, const Point* destinationPoints, SoftSurface*& from, SoftSurface*& to,
                       std::vector<SoftCopy>& copies) {
  from = Endpoint(device, source);
  to = Endpoint(device, destination);
  if (source == destination || !from || !to) return E_INVALIDCALL;
  const SurfaceDesc& fromDesc = from->Pixels().Desc();
  const SurfaceDesc& toDesc = to->Pixels().Desc();
  if (fromDesc.format != toDesc.format || (count > 0 && !sourceRects)) return E_INVALIDCALL;
  if (from->BackBufferOwner() != 0 && to->BackBufferOwner() != 0) return E_NOTAVAILABLE;

  copies.clear();
  if (count == 0) {
    copies.push_back({{0, 0, static_cast<std::int32_t>(fromDesc.width), static_cast<std::int32_t>(fromDesc.height)}, {}});
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rect& rect = sourceRects[i];
    copies.push_back({rect, destinationPoints ? destinationPoints[i] : Point{rect.left, rect.top}});
  }
  for (const SoftCopy& copy : copies) {
    const std::int64_t right = std::int64_t{copy.to.x} + copy.from.right - copy.from.left;
    const std::int64_t bottom = std::int64_t{copy.to.y} + copy.from.bottom - copy.from.top;
    if (!RectInside(copy.from, fromDesc.width, fromDesc.height) || copy.to.x < 0 || copy.to.y < 0 ||
        right > toDesc.width || bottom > toDesc.height) {
      return E_INVALIDCALL;
    }
  }
  return S_OK;
}

void CopyRows(PixelStore& from, PixelStore& to, const SoftCopy& copy, std::int32_t top, std::int32_t bottom) {
  const std::int32_t first = std::max(top, copy.to.y);
  const std::int32_t end = std::min(bottom, copy.to.y + (copy.from.bottom - copy.from.top));
  if (first >= end) return;
  const std::int32_t sourceTop = copy.from.top + (first - copy.to.y);
  const std::size_t rowBytes =
      static_cast<std::size_t>(copy.from.right - copy.from.left) * static_cast<std::size_t>(BytesPerPixel(from.Desc().format));
  // Whole packed rows of one size (the sky, each frame) go in one stretch.
  if (rowBytes == static_cast<std::size_t>(from.Pitch()) && from.Pitch() == to.Pitch() && copy.to.x == 0) {
    std::memcpy(to.PixelAt(0, first), from.PixelAt(0, sourceTop), rowBytes * static_cast<std::size_t>(end - first));
    return;
  }
  for (std::int32_t row = 0; row < end - first; ++row) {
    std::memcpy(to.PixelAt(copy.to.x, first + row), from.PixelAt(copy.from.left, sourceTop + row), rowBytes);
  }
}

}  // namespace halvarn

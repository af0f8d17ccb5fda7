// Image surfaces: making them, their description, locks, pixels adopted, and the pending reads before a change.
#include "render/image_surface.h"

namespace halvarn {

HRESULT ImageSurface::Create(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::unique_ptr<PendingReads> pendingReads, std::shared_ptr<Surface>& surface,
                             PixelAdoption adoption) {
  auto created = std::make_shared<ImageSurface>();
  const HRESULT hr = created->pixels_.Allocate(width, height, format);
  if (Failed(hr)) return hr;
  // The hook and the adoption choice are stored only after allocation succeeds, so a failed Create
  // leaves surface untouched.
  created->pendingReads_ = std::move(pendingReads);
  created->adoption_ = adoption;
  surface = std::move(created);
  return S_OK;
}

HRESULT ImageSurface::GetDesc(SurfaceDesc& desc) {
  desc = pixels_.Desc();
  return S_OK;
}

HRESULT ImageSurface::LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  // A second lock is refused below without running anything.
  if (pendingReads_ && (flags & kLockReadOnly) == 0 && !pixels_.IsLocked()) pendingReads_->RunPendingReads();
  // A read-only lock skips the pending reads because it leaves the pixels unchanged, so work still
  // recorded reads them as they are.
  return pixels_.Lock(locked, rect, flags);
}

HRESULT ImageSurface::UnlockRect() { return pixels_.Unlock(); }

HRESULT ImageSurface::AdoptPixels(StoredLevel& pixels) {
  // A surface made with Refused answers before any check of size or state, so the caller falls
  // back to writing through a lock.
  if (adoption_ == PixelAdoption::Refused) return E_NOTAVAILABLE;
  const SurfaceDesc& own = pixels_.Desc();
  // An open lock, or recorded work that still reads the pixels, is refused rather than run here;
  // pixels is then left as it was, and a later writable lock runs that work.
  if (!pixels.bytes || pixels.desc.format != own.format || pixels.desc.width != own.width ||
      pixels.desc.height != own.height || pixels_.IsLocked() || (pendingReads_ && pendingReads_->HasPendingReads())) {
    return E_INVALIDCALL;
  }
  pixels_.Adopt(std::move(pixels.bytes));
  return S_OK;
}

PixelStore& ImageSurface::PixelsToOverwrite() {
  // The pending reads run before the write so that recorded copies see the old pixels. MarkChanged
  // then issues a fresh stamp, so a copy kept elsewhere under the old stamp no longer counts as
  // current.
  if (pendingReads_) pendingReads_->RunPendingReads();
  pixels_.MarkChanged();
  return pixels_;
}

}  // namespace halvarn

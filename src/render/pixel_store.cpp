// Processor-side pixels: allocation, locking and addressing.
#include "render/pixel_store.h"

#include <atomic>
#include <new>
#include <utility>

namespace halvarn {

// Casting right and bottom to 64 bits keeps a signed and unsigned comparison from turning a
// negative side into a huge unsigned value; with left and top at least 0 and strictly below right
// and bottom, the rectangle is never empty. For example, {0, 0, 4, 4} fits a 4 × 4 area, while
// right 5 does not.
bool RectInside(const Rect& rect, std::uint32_t width, std::uint32_t height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         static_cast<std::int64_t>(rect.right) <= width && static_cast<std::int64_t>(rect.bottom) <= height;
}

void PixelStore::MarkChanged() {
  // One counter shared by every store, starting from 0, so the first stamp is 1 and never equals
  // an unallocated store's 0.
  static std::atomic<std::uint64_t> lastStamp{0};
  contentStamp_ = ++lastStamp;
}

HRESULT PixelStore::Allocate(std::uint32_t width, std::uint32_t height, PixelFormat format) {
  const int bytesPerPixel = BytesPerPixel(format);
  if (width == 0 || height == 0 || width > kMaxPixelSide || height > kMaxPixelSide || bytesPerPixel == 0) {
    return E_INVALIDCALL;
  }
  const std::size_t pitch = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
  // The new block is allocated before anything is replaced, so a failure leaves the old pixels and
  // description untouched.
  PixelBlock bytes = AllocatePixelBlock(pitch * height);
  if (!bytes) return E_OUTOFMEMORY;
  bytes_ = std::move(bytes);
  pending_ = {};
  pitch_ = static_cast<std::int32_t>(pitch);
  desc_ = {format, width, height};
  lockedRect_.reset();
  MarkChanged();
  return S_OK;
}

void PixelStore::Adopt(PixelBlock bytes, PendingPixels pending) {
  bytes_ = std::move(bytes);
  pending_ = std::move(pending);
  MarkChanged();
}

HRESULT PixelStore::Lock(LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  if (!bytes_ || IsLocked()) return E_INVALIDCALL;
  const Rect area = rect ? *rect
                         : Rect{0, 0, static_cast<std::int32_t>(desc_.width), static_cast<std::int32_t>(desc_.height)};
  if (!RectInside(area, desc_.width, desc_.height)) return E_INVALIDCALL;
  try {
    // The lock is recorded only after the pixels are made, so a throw leaves the store unlocked.
    pending_.MakeInto(bytes_.get());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  lockedRect_ = area;
  lockFlags_ = flags;
  locked.pitch = pitch_;
  locked.bits = PixelAt(area.left, area.top);
  return S_OK;
}

HRESULT PixelStore::Unlock(Rect* lockedRect, bool* readOnly) {
  if (!IsLocked()) return E_INVALIDCALL;
  if (lockedRect) *lockedRect = *lockedRect_;
  if (readOnly) *readOnly = (lockFlags_ & kLockReadOnly) != 0;
  // A read-only lock keeps the stamp, so copies kept elsewhere stay current.
  if ((lockFlags_ & kLockReadOnly) == 0) MarkChanged();
  lockedRect_.reset();
  return S_OK;
}

}  // namespace halvarn

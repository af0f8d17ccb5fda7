// Processor pixels with the lock rules that both devices' surfaces and texture levels share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "render/graphics.h"
#include "render/pixel_block.h"

namespace halvarn {

// Larger sides are refused: no OpenGL implementation samples them and no screen has them,
// and the software device keeps the same limit.
inline constexpr std::uint32_t kMaxPixelSide = 16384;

// True when rect is non-empty and lies inside a width × height area.
bool RectInside(const Rect& rect, std::uint32_t width, std::uint32_t height);

class PixelStore {
 public:
  // Rows are packed: the pitch is width × bytes per pixel. Fails for a zero or too large
  // size, an unknown format, or when memory runs out. The pixels read as zero until written,
  // from pages the system hands over zeroed rather than from a fill, so no screenful is
  // cleared only to be overwritten; a screenful faults in by huge pages (AllocatePixelBlock).
  HRESULT Allocate(std::uint32_t width, std::uint32_t height, PixelFormat format);

  // Takes bytes, rows packed and as many as the present description asks, as the pixels in
  // place of the present ones: a change of content. The store must not be locked. With
  // pending set the bytes are still to be made: the first Lock makes them, and nothing may
  // address the pixels (PixelAt) before that.
  void Adopt(PixelBlock bytes, PendingPixels pending = {});

  // rect null locks everything. One lock at a time. Pixels still to be made are made first
  // (E_OUTOFMEMORY, not locked and still to be made, when memory runs out meanwhile).
  HRESULT Lock(LockedRect& locked, const Rect* rect, std::uint32_t flags);
  // Reports the rectangle that was locked and whether the lock was read-only, so the owner
  // knows what to upload. Ending a writable lock counts as a change of content.
  HRESULT Unlock(Rect* lockedRect = nullptr, bool* readOnly = nullptr);

  // Identifies this store's present content: a fresh number from one process-wide counter
  // at allocation and at every change, so no two stores or versions ever share one and a
  // copy of the pixels kept elsewhere is current exactly while its stamp still matches.
  std::uint64_t ContentStamp() const { return contentStamp_; }
  // Called by whoever writes the pixels outside a lock (copies and read-backs into them).
  void MarkChanged();

  // Lets go of the pixels but keeps the description; Allocate brings them back (zero).
  void ReleasePixels() {
    bytes_.reset();
    pending_ = {};
  }
  bool HasPixels() const { return bytes_ != nullptr; }

  const SurfaceDesc& Desc() const { return desc_; }
  bool IsLocked() const { return lockedRect_.has_value(); }
  std::int32_t Pitch() const { return pitch_; }
  // Inline: the software device addresses rows through it while it draws.
  std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) {
    return bytes_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(BytesPerPixel(desc_.format));
  }
  const std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) const {
    return const_cast<PixelStore*>(this)->PixelAt(x, y);
  }

 private:
  SurfaceDesc desc_;
  std::int32_t pitch_ = 0;
  PixelBlock bytes_;
  PendingPixels pending_;
  std::optional<Rect> lockedRect_;
  std::uint32_t lockFlags_ = 0;
  std::uint64_t contentStamp_ = 0;  // 0 until allocated
};

}  // namespace halvarn

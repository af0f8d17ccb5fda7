// Processor-side pixels with the lock rules that image surfaces and texture levels share.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "render/graphics.h"

namespace halvarn {

// Larger sides are refused: no OpenGL implementation samples them and no screen has them.
inline constexpr std::uint32_t kMaxPixelSide = 16384;

// True when rect is non-empty and lies inside a width × height area.
bool RectInside(const Rect& rect, std::uint32_t width, std::uint32_t height);

class PixelStore {
 public:
  // Rows are packed: the pitch is width × bytes per pixel. Fails for a zero or too large
  // size, an unknown format, or when memory runs out. The pixels start out undefined, as a
  // new surface's or texture's do: whoever reads them has written them first (a lock's
  // writer, a copy or a read-back), so no screenful is zero-filled only to be overwritten.
  HRESULT Allocate(std::uint32_t width, std::uint32_t height, PixelFormat format);

  // rect null locks everything. One lock at a time.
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

  // Lets go of the pixels but keeps the description; Allocate brings them back (undefined).
  void ReleasePixels() { bytes_.reset(); }
  bool HasPixels() const { return bytes_ != nullptr; }

  const SurfaceDesc& Desc() const { return desc_; }
  bool IsLocked() const { return lockedRect_.has_value(); }
  std::int32_t Pitch() const { return pitch_; }
  std::uint8_t* PixelAt(std::int32_t x, std::int32_t y);
  const std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) const;

 private:
  SurfaceDesc desc_;
  std::int32_t pitch_ = 0;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::optional<Rect> lockedRect_;
  std::uint32_t lockFlags_ = 0;
  std::uint64_t contentStamp_ = 0;  // 0 until allocated
};

}  // namespace halvarn

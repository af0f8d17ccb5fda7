// Processor pixels with the lock rules that the software device's surfaces and texture levels share.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "render/graphics.h"

namespace halvarn {

// Larger sides are refused, as the OpenGL device refuses what its driver cannot sample.
inline constexpr std::uint32_t kSoftMaxSide = 16384;

// True when rect is non-empty and lies inside a width × height area.
bool SoftRectInside(const Rect& rect, std::uint32_t width, std::uint32_t height);

class SoftPixels {
 public:
  // Rows are packed: the pitch is width × bytes per pixel. Fails for a zero or too large
  // size, an unknown format, or when memory runs out. The pixels read as zero until written,
  // from pages the system hands over zeroed rather than from a fill.
  HRESULT Allocate(std::uint32_t width, std::uint32_t height, PixelFormat format);

  // rect null locks everything. One lock at a time.
  HRESULT Lock(LockedRect& locked, const Rect* rect, std::uint32_t flags);
  // Reports the rectangle that was locked and whether the lock was read-only.
  HRESULT Unlock(Rect* lockedRect = nullptr, bool* readOnly = nullptr);

  const SurfaceDesc& Desc() const { return desc_; }
  bool IsLocked() const { return lockedRect_.has_value(); }
  std::int32_t Pitch() const { return pitch_; }
  std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) {
    return bytes_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(BytesPerPixel(desc_.format));
  }

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  SurfaceDesc desc_;
  std::int32_t pitch_ = 0;
  std::unique_ptr<std::uint8_t, Free> bytes_;
  std::optional<Rect> lockedRect_;
  std::uint32_t lockFlags_ = 0;
};

}  // namespace halvarn

// The software device's surfaces: lockable image surfaces in memory, and its back buffer.
#pragma once
#include <memory>
#include <vector>

#include "render/graphics.h"
#include "render/pixel_store.h"
#include "render/soft/soft_pending_reads.h"

namespace halvarn {

class SoftSurface final : public Surface, public SoftPendingReads, public std::enable_shared_from_this<SoftSurface> {
 public:
  // An image surface: fails as PixelStore::Allocate does.
  static HRESULT CreateImage(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface);
  // The back buffer of the device numbered owner: X8R8G8B8, not lockable (as on the OpenGL
  // device, CopyRects reads it), null when there is no memory for it.
  static std::shared_ptr<SoftSurface> CreateBackBuffer(Size size, std::uint64_t owner);

  HRESULT GetDesc(SurfaceDesc& desc) override;
  // A writable lock first runs the device's recorded copies from this surface.
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  PixelStore& Pixels() { return pixels_; }
  // The device a back buffer belongs to; 0 for an image surface.
  std::uint64_t BackBufferOwner() const { return backBufferOwner_; }

 private:
  PixelStore pixels_;
  std::uint64_t backBufferOwner_ = 0;
};

// One rectangle of a CopyRects call: from in the source, to its top-left in the destination.
struct SoftCopy {
  Rect from;
  Point to;
};

// Checks a CopyRects call on the device numbered device with the OpenGL device's checks and
// results; when it passes, the two surfaces and the rectangles to copy.
HRESULT CheckCopyRects(std::uint64_t device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                       Surface* destination, const Point* destinationPoints, SoftSurface*& from, SoftSurface*& to,
                       std::vector<SoftCopy>& copies);

// Byte-exact copy of the destination rows [top, bottom) that copy writes (all of them when
// the range covers the copy), between pixels of one format.
void CopyRows(PixelStore& from, PixelStore& to, const SoftCopy& copy, std::int32_t top, std::int32_t bottom);

}  // namespace halvarn

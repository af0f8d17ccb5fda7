// Rectangle copies: their checks, and the rows they move.
#include "render/surface_copies.h"

#include <algorithm>
#include <cstring>

namespace halvarn {

HRESULT PlanSurfaceCopies(const CopyEnd& source, const CopyEnd& destination, const Rect* sourceRects,
                          std::uint32_t count, const Point* destinationPoints, std::vector<SurfaceCopy>& copies) {
  // These checks come before copies.clear(), so on these two failures copies keeps whatever it
  // held.
  if (source.desc.format != destination.desc.format || (count > 0 && !sourceRects)) return E_INVALIDCALL;
  if (source.backBuffer && destination.backBuffer) return E_NOTAVAILABLE;

  copies.clear();
  if (count == 0) {
    // With count 0, destinationPoints is ignored and the whole source goes to (0, 0).
    copies.push_back(
        {{0, 0, static_cast<std::int32_t>(source.desc.width), static_cast<std::int32_t>(source.desc.height)}, {}});
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rect& rect = sourceRects[i];
    copies.push_back({rect, destinationPoints ? destinationPoints[i] : Point{rect.left, rect.top}});
  }
  for (const SurfaceCopy& copy : copies) {
    // In 64 bits: a point near the top of the 32-bit range must not wrap back inside.
    const std::int64_t right = std::int64_t{copy.to.x} + copy.from.right - copy.from.left;
    const std::int64_t bottom = std::int64_t{copy.to.y} + copy.from.bottom - copy.from.top;
    if (!RectInside(copy.from, source.desc.width, source.desc.height) || copy.to.x < 0 || copy.to.y < 0 ||
        right > destination.desc.width || bottom > destination.desc.height) {
      // On this failure copies still holds every planned rectangle, valid or not.
      return E_INVALIDCALL;
    }
  }
  return S_OK;
}

void CopySurfaceRows(const PixelStore& from, PixelStore& to, const SurfaceCopy& copy, std::int32_t top,
                     std::int32_t bottom) {
  const std::int32_t first = std::max(top, copy.to.y);
  // The copy is clipped to [top, bottom). With to.y 10 and 20 rows, the range [0, 16) gives first
  // 10 and end 16, and sourceTop stays from.top.
  const std::int32_t end = std::min(bottom, copy.to.y + (copy.from.bottom - copy.from.top));
  if (first >= end) return;
  const std::int32_t sourceTop = copy.from.top + (first - copy.to.y);
  const std::size_t rowBytes = static_cast<std::size_t>(copy.from.right - copy.from.left) *
                               static_cast<std::size_t>(BytesPerPixel(from.Desc().format));
  // Whole packed rows of one size (the sky, each frame) go in one stretch.
  if (rowBytes == static_cast<std::size_t>(from.Pitch()) && from.Pitch() == to.Pitch() && copy.to.x == 0) {
    // Here rowBytes equals the pitch, so by RectInside the rows start at column 0 and lie back to
    // back in both stores.
    std::memcpy(to.PixelAt(0, first), from.PixelAt(0, sourceTop), rowBytes * static_cast<std::size_t>(end - first));
    return;
  }
  for (std::int32_t row = 0; row < end - first; ++row) {
    std::memcpy(to.PixelAt(copy.to.x, first + row), from.PixelAt(copy.from.left, sourceTop + row), rowBytes);
  }
}

}  // namespace halvarn

// Rectangle copies between the software device's image surfaces and its back buffer.
#include "render/soft/soft_copy_rects.h"

#include <cstring>
#include <vector>

#include "render/image_surface.h"

namespace halvarn {

namespace {
// One rectangle of the source and the point in the destination where its top-left corner lands.
struct Copy {
  Rect from;
  Point to;
};

// An unlocked image surface, or the back buffer of this device.
ImageSurface* Endpoint(std::uint64_t device, Surface* surface) {
  // Anything that is not an image surface, or whose pixels are locked, cannot take part in the
  // copy.
  auto* soft = dynamic_cast<ImageSurface*>(surface);
  if (!soft || soft->Pixels().IsLocked()) return nullptr;
  // An owner of zero marks a plain image surface; a back buffer qualifies only if it belongs to
  // this device.
  if (soft->BackBufferOwner() != 0 && soft->BackBufferOwner() != device) return nullptr;
  return soft;
}
}  // namespace

HRESULT SoftCopyRects(std::uint64_t device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                      Surface* destination, const Point* destinationPoints) {
  ImageSurface* from = Endpoint(device, source);
  ImageSurface* to = Endpoint(device, destination);
  if (source == destination || !from || !to) return E_INVALIDCALL;
  const SurfaceDesc& fromDesc = from->Pixels().Desc();
  const SurfaceDesc& toDesc = to->Pixels().Desc();
  if (fromDesc.format != toDesc.format || (count > 0 && !sourceRects)) return E_INVALIDCALL;
  // Both ends being back buffers is refused with its own result, apart from the invalid-call cases
  // above.
  if (from->BackBufferOwner() != 0 && to->BackBufferOwner() != 0) return E_NOTAVAILABLE;

  std::vector<Copy> copies;
  // A count of zero copies the whole source to the destination's origin.
  if (count == 0) {
    copies.push_back({{0, 0, static_cast<std::int32_t>(fromDesc.width), static_cast<std::int32_t>(fromDesc.height)}, {}});
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rect& rect = sourceRects[i];
    // Without destination points, each rectangle lands at its own top-left position.
    copies.push_back({rect, destinationPoints ? destinationPoints[i] : Point{rect.left, rect.top}});
  }
  // Every copy is checked before any byte moves, so a failure leaves the destination untouched.
  // The far edges are summed in 64 bits, so a destination x of 2^31 - 10 with a width of 20
  // exceeds the destination rather than wrapping to a negative value.
  for (const Copy& copy : copies) {
    const std::int64_t right = std::int64_t{copy.to.x} + copy.from.right - copy.from.left;
    const std::int64_t bottom = std::int64_t{copy.to.y} + copy.from.bottom - copy.from.top;
    if (!RectInside(copy.from, fromDesc.width, fromDesc.height) || copy.to.x < 0 || copy.to.y < 0 ||
        right > toDesc.width || bottom > toDesc.height) {
      return E_INVALIDCALL;
    }
  }
  const std::size_t bytesPerPixel = static_cast<std::size_t>(BytesPerPixel(fromDesc.format));
  for (const Copy& copy : copies) {
    const std::size_t rowBytes = static_cast<std::size_t>(copy.from.right - copy.from.left) * bytesPerPixel;
    const std::int32_t rows = copy.from.bottom - copy.from.top;
    // Whole packed images of one size (the sky, each frame) go in one stretch.
    if (rowBytes == static_cast<std::size_t>(from->Pixels().Pitch()) && from->Pixels().Pitch() == to->Pixels().Pitch() &&
        copy.to.x == 0) {
      std::memcpy(to->Pixels().PixelAt(0, copy.to.y), from->Pixels().PixelAt(0, copy.from.top),
                  rowBytes * static_cast<std::size_t>(rows));
      continue;
    }
    // Otherwise each row is copied separately, because the pitches or offsets leave gaps between
    // rows.
    for (std::int32_t row = 0; row < rows; ++row) {
      std::memcpy(to->Pixels().PixelAt(copy.to.x, copy.to.y + row),
                  from->Pixels().PixelAt(copy.from.left, copy.from.top + row), rowBytes);
    }
  }
  return S_OK;
}

}  // namespace halvarn

// Rectangle copies: argument checks, then memory copies, uploads or read-backs.
#include "render/gl/gl_copy_rects.h"

#include <cstring>
#include <vector>

#include "render/gl/gl_back_buffer.h"
#include "render/image_surface.h"

namespace halvarn {

namespace {

struct Copy {
  Rect from;
  Point to;
};

// Either a memory image or the device's back buffer; null members when it is neither.
struct Endpoint {
  ImageSurface* image = nullptr;
  GlBackBuffer* backBuffer = nullptr;
  SurfaceDesc desc;
};

bool Classify(const GlContext* device, Surface* surface, Endpoint& endpoint) {
  if (!surface) return false;
  endpoint.image = dynamic_cast<ImageSurface*>(surface);
  endpoint.backBuffer = dynamic_cast<GlBackBuffer*>(surface);
  if (endpoint.image && (endpoint.image->Pixels().IsLocked() || endpoint.image->BackBufferOwner() != 0)) return false;
  if (endpoint.backBuffer && endpoint.backBuffer->Context() != device) return false;
  return (endpoint.image || endpoint.backBuffer) && Succeeded(surface->GetDesc(endpoint.desc));
}

void CopyInMemory(const PixelStore& source, const Copy& copy, PixelStore& destination) {
  const std::size_t rowBytes =
      static_cast<std::size_t>(copy.from.right - copy.from.left) * BytesPerPixel(source.Desc().format);
  for (std::int32_t row = 0; row < copy.from.bottom - copy.from.top; ++row) {
    std::memcpy(destination.PixelAt(copy.to.x, copy.to.y + row), source.PixelAt(copy.from.left, copy.from.top + row),
                rowBytes);
  }
}

}  // namespace

HRESULT CopySurfaceRects(const GlContext* device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                         Surface* destination, const Point* destinationPoints) {
  Endpoint from, to;
  if (source == destination || !Classify(device, source, from) || !Classify(device, destination, to)) {
    return E_INVALIDCALL;
  }
  if (from.desc.format != to.desc.format || (count > 0 && !sourceRects)) return E_INVALIDCALL;
  if (from.backBuffer && to.backBuffer) return E_NOTAVAILABLE;

  std::vector<Copy> copies;
  if (count == 0) {
    copies.push_back({{0, 0, static_cast<std::int32_t>(from.desc.width), static_cast<std::int32_t>(from.desc.height)}, {}});
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rect& rect = sourceRects[i];
    copies.push_back({rect, destinationPoints ? destinationPoints[i] : Point{rect.left, rect.top}});
  }
  for (const Copy& copy : copies) {
    const std::int64_t width = static_cast<std::int64_t>(copy.from.right) - copy.from.left;
    const std::int64_t height = static_cast<std::int64_t>(copy.from.bottom) - copy.from.top;
    const std::int64_t right = copy.to.x + width, bottom = copy.to.y + height;
    if (!RectInside(copy.from, from.desc.width, from.desc.height) || copy.to.x < 0 || copy.to.y < 0 ||
        right > to.desc.width || bottom > to.desc.height) {
      return E_INVALIDCALL;
    }
  }

  // Before any byte moves, so that a copy that fails halfway still counts as a change.
  if (to.image) to.image->Pixels().MarkChanged();
  for (const Copy& copy : copies) {
    HRESULT hr = S_OK;
    if (to.backBuffer) {
      hr = to.backBuffer->Upload(from.image->Pixels(), copy.from, copy.to);
    } else if (from.backBuffer) {
      hr = from.backBuffer->ReadBack(copy.from, to.image->Pixels(), copy.to);
    } else {
      CopyInMemory(from.image->Pixels(), copy, to.image->Pixels());
    }
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

}  // namespace halvarn

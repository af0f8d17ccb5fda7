// Rectangle copies: argument checks, then memory copies, uploads or read-backs.
#include "render/gl/gl_copy_rects.h"

#include <vector>

#include "render/gl/gl_back_buffer.h"
#include "render/image_surface.h"
#include "render/surface_copies.h"

namespace halvarn {

namespace {

// Either a memory image or the device's back buffer; null members when it is neither.
struct Endpoint {
  ImageSurface* image = nullptr;
  GlBackBuffer* backBuffer = nullptr;
  CopyEnd end;
};

bool Classify(const GlContext* device, Surface* surface, Endpoint& endpoint) {
  if (!surface) return false;
  endpoint.image = dynamic_cast<ImageSurface*>(surface);
  endpoint.backBuffer = dynamic_cast<GlBackBuffer*>(surface);
  if (endpoint.image && endpoint.image->Pixels().IsLocked()) return false;
  // An image with a pending-reads hook is the software device's, whose recorded copies may
  // still read it.
  if (endpoint.image && endpoint.image->Hook()) return false;
  if (endpoint.backBuffer && endpoint.backBuffer->Context() != device) return false;
  endpoint.end.backBuffer = endpoint.backBuffer != nullptr;
  return (endpoint.image || endpoint.backBuffer) && Succeeded(surface->GetDesc(endpoint.end.desc));
}

}  // namespace

HRESULT CopySurfaceRects(const GlContext* device, Surface* source, const Rect* sourceRects, std::uint32_t count,
                         Surface* destination, const Point* destinationPoints) {
  Endpoint from, to;
  if (source == destination || !Classify(device, source, from) || !Classify(device, destination, to)) {
    return E_INVALIDCALL;
  }
  std::vector<SurfaceCopy> copies;
  const HRESULT checked = PlanSurfaceCopies(from.end, to.end, sourceRects, count, destinationPoints, copies);
  if (Failed(checked)) return checked;

  // Before any byte moves, so that a copy that fails halfway still counts as a change.
  if (to.image) to.image->PixelsToOverwrite();
  for (const SurfaceCopy& copy : copies) {
    HRESULT hr = S_OK;
    if (to.backBuffer) {
      hr = to.backBuffer->Upload(from.image->Pixels(), copy.from, copy.to);
    } else if (from.backBuffer) {
      hr = from.backBuffer->ReadBack(copy.from, to.image->Pixels(), copy.to);
    } else {
      CopySurfaceRows(from.image->Pixels(), to.image->Pixels(), copy, 0, static_cast<std::int32_t>(to.end.desc.height));
    }
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

}  // namespace halvarn

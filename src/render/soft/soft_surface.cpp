// The back buffer, and the checks of rectangle copies between it and image surfaces.
#include "render/soft/soft_surface.h"

namespace halvarn {

std::shared_ptr<SoftBackBuffer> SoftBackBuffer::Create(Size size) {
  auto created = std::make_shared<SoftBackBuffer>();
  if (Failed(created->pixels_.Allocate(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                                       PixelFormat::X8R8G8B8))) {
    return nullptr;
  }
  return created;
}

HRESULT SoftBackBuffer::GetDesc(SurfaceDesc& desc) {
  desc = pixels_.Desc();
  return S_OK;
}

HRESULT SoftBackBuffer::LockRect(LockedRect&, const Rect*, std::uint32_t) { return E_INVALIDCALL; }

HRESULT SoftBackBuffer::UnlockRect() { return E_INVALIDCALL; }

SoftPendingReads* SoftReadsOf(ImageSurface& image) { return dynamic_cast<SoftPendingReads*>(image.Hook()); }

namespace {
// An unlocked image surface of the software device, or its back buffer: the end's
// description, image null for the back buffer.
bool Classify(SoftBackBuffer& backBuffer, Surface* surface, ImageSurface*& image, CopyEnd& end) {
  image = dynamic_cast<ImageSurface*>(surface);
  if (image) {
    if (!SoftReadsOf(*image) || image->Pixels().IsLocked()) return false;
    end = {image->Pixels().Desc(), false};
    return true;
  }
  if (surface != &backBuffer) return false;
  end = {backBuffer.Pixels().Desc(), true};
  return true;
}
}  // namespace

HRESULT CheckCopyRects(SoftBackBuffer& backBuffer, Surface* source, const Rect* sourceRects, std::uint32_t count,
                       Surface* destination, const Point* destinationPoints, ImageSurface*& fromImage,
                       ImageSurface*& toImage, std::vector<SurfaceCopy>& copies) {
  CopyEnd from, to;
  if (source == destination || !Classify(backBuffer, source, fromImage, from) ||
      !Classify(backBuffer, destination, toImage, to)) {
    return E_INVALIDCALL;
  }
  return PlanSurfaceCopies(from, to, sourceRects, count, destinationPoints, copies);
}

}  // namespace halvarn

// The OpenGL device's one draw done by the processor: a texture over the whole back buffer on llvmpipe.
#include "render/gl/gl_device.h"
#include "render/view_overlay.h"

namespace halvarn {

std::optional<HRESULT> GlDevice::DrawOverlayOnProcessor(PrimitiveType type, std::uint32_t startVertex,
                                                        std::uint64_t vertices) {
  if (!overlaysOnProcessor_ || !blend_ || linearMagnification_ || !texture_ || fvf_ != kGlareVertexFvf ||
      type != PrimitiveType::TriangleStrip || vertices != 4) {
    return std::nullopt;
  }
  const Size size = backBuffer_->Dimensions();
  SurfaceDesc texels;
  if (Failed(texture_->GetLevelDesc(0, texels)) || texels.format != PixelFormat::A8R8G8B8 ||
      texels.width != static_cast<std::uint32_t>(size.width) || texels.height != static_cast<std::uint32_t>(size.height)) {
    return std::nullopt;
  }
  // The stream holds these vertices: the caller has checked them against its length.
  const std::optional<std::uint8_t> alpha =
      WholeViewWhiteQuadAlpha(stream_->Store().Bytes() + std::uint64_t{startVertex} * stride_, stride_, size);
  if (!alpha) return std::nullopt;
  // Nothing to blend: the pixels stay, wherever they are.
  if (*alpha == 0) {
    ++overlaysDrawnOnProcessor_;
    return S_OK;
  }
  LockedRect locked;
  if (Failed(texture_->LockRect(0, locked, nullptr, kLockReadOnly))) return std::nullopt;
  const bool drawn = backBuffer_->DrawOnProcessor([&](std::uint8_t* pixels, bool redFirst) {
    BlendWhiteTintedTexels(locked.bits, locked.pitch, *alpha, pixels, 4 * size.width, size, redFirst);
  });
  texture_->UnlockRect(0);
  if (!drawn) return std::nullopt;
  // The renderer need not hold a copy the processor draws from (the glare: a screenful).
  texture_->ReleaseOpenGlCopy();
  ++overlaysDrawnOnProcessor_;
  return S_OK;
}

}  // namespace halvarn

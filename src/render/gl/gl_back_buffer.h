// The back buffer: an X8R8G8B8 framebuffer of fixed size that the device draws into.
// Its OpenGL rows run in the same order as a surface's (row 0 at the top of the picture),
// so copies in and out need no flipping; drawing and presenting flip instead.
#pragma once
#include <memory>

#include "render/gl/gl_colour_target.h"
#include "render/gl/gl_context.h"
#include "render/gl/gl_image_copy.h"
#include "render/pixel_store.h"
#include "render/graphics.h"

namespace halvarn {

class GlBackBuffer final : public Surface {
 public:
  // Null when the framebuffer cannot be made. The device has checked that the size is
  // positive and within the texture limit.
  static std::shared_ptr<GlBackBuffer> Create(std::shared_ptr<GlContext> gl, Size size);
  ~GlBackBuffer() override;

  HRESULT GetDesc(SurfaceDesc& desc) override;
  // Not lockable: CopyRects reads it back into an image surface.
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  // Byte-exact copies between a rectangle of memory pixels and the same-sized rectangle of
  // the back buffer at `at`. The caller has checked formats and bounds. An image uploaded
  // again unchanged (the sky, every frame) is kept on the GPU from then on and copied there.
  HRESULT Upload(const PixelStore& source, const Rect& sourceRect, Point at);
  HRESULT ReadBack(const Rect& sourceRect, PixelStore& destination, Point at);

  const GlContext* Context() const { return gl_.get(); }
  // The framebuffer to draw into or blit from.
  GLuint Framebuffer() const { return target_.framebuffer; }
  Size Dimensions() const { return size_; }

  explicit GlBackBuffer(std::shared_ptr<GlContext> gl) : gl_(std::move(gl)), imageCopy_(*gl_) {}

 private:
  HRESULT CopyFromImageCopy(const Rect& sourceRect, Point at);
  // Memory pixels (B, G, R, X, rows rowLengthPixels apart) into the area; the context is
  // current. False on an OpenGL error, including one left over from before.
  bool WriteRows(const std::uint8_t* pixels, std::uint32_t rowLengthPixels, const Rect& area);
  HRESULT ReadRows(const Rect& sourceRect, std::uint8_t* destination, std::uint32_t rowLengthPixels);

  std::shared_ptr<GlContext> gl_;
  GlImageCopy imageCopy_;
  // Content stamp of the last image uploaded directly: seeing it again means it is reused.
  std::uint64_t lastDirectStamp_ = 0;
  Size size_;
  GlColourTarget target_;
};

}  // namespace halvarn

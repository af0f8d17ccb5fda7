// A copy of an image surface's pixels kept on the GPU, so an unchanged picture is uploaded once.
#pragma once
#include <cstdint>

#include "render/gl/gl_colour_target.h"
#include "render/gl/gl_context.h"
#include "render/pixel_store.h"
#include "render/graphics.h"

namespace halvarn {

// Holds one four-byte-per-pixel image at a time, stored exactly as an upload to the back
// buffer would store it (RGBA8 from B, G, R, X bytes), behind a framebuffer for blitting.
class GlImageCopy {
 public:
  explicit GlImageCopy(GlContext& gl) : gl_(gl) {}
  ~GlImageCopy();
  GlImageCopy(const GlImageCopy&) = delete;
  GlImageCopy& operator=(const GlImageCopy&) = delete;

  // True when the copy holds exactly source's present pixels.
  bool Holds(const PixelStore& source) const { return stamp_ != 0 && stamp_ == source.ContentStamp(); }
  // Uploads all of source, growing the texture when the size changed. The context must be
  // current. False (and holding nothing) when the format is not four bytes per pixel, the
  // size exceeds the texture limit or OpenGL fails.
  bool Refresh(const PixelStore& source);

  GLuint Framebuffer() const { return target_.framebuffer; }

 private:
  bool Allocate(Size size);
  void Release();

  GlContext& gl_;
  GlColourTarget target_;
  Size size_;
  std::uint64_t stamp_ = 0;  // the source's content stamp when uploaded; 0 holds nothing
};

}  // namespace halvarn

// The GPU copy of an image surface: allocation and whole-image uploads.
#include "render/gl/gl_image_copy.h"

#include "render/gl/gl_texel_layout.h"

namespace halvarn {

GlImageCopy::~GlImageCopy() {
  if (gl_.MakeCurrent()) Release();
}

void GlImageCopy::Release() {
  target_.Destroy(gl_);
  size_ = {};
  stamp_ = 0;
}

bool GlImageCopy::Allocate(Size size) {
  Release();
  // The back buffer's own storage, so a blit between them moves bytes unchanged.
  if (!target_.Create(gl_, size)) return false;
  size_ = size;
  return true;
}

bool GlImageCopy::Refresh(const PixelStore& source) {
  const SurfaceDesc& desc = source.Desc();
  const Size size{static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
  stamp_ = 0;
  if (BytesPerPixel(desc.format) != 4 || size.width > gl_.MaxTextureSize() || size.height > gl_.MaxTextureSize()) {
    return false;
  }
  gl_.TakeErrors();
  if ((size.width != size_.width || size.height != size_.height) && !Allocate(size)) return false;
  QOpenGLExtraFunctions& f = gl_.Gl();
  f.glBindTexture(GL_TEXTURE_2D, target_.texture);
  SetPixelStore(f, desc.width);
  f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE, source.PixelAt(0, 0));
  ResetPixelStore(f);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  if (!gl_.TakeErrors()) return false;
  stamp_ = source.ContentStamp();
  return true;
}

}  // namespace halvarn

// The GPU copy of an image surface: allocation and whole-image uploads.
#include "render/gl/gl_image_copy.h"

#include "render/gl/gl_texel_layout.h"

namespace halvarn {

GlImageCopy::~GlImageCopy() {
  if (gl_.MakeCurrent()) Release();
}

void GlImageCopy::Release() {
  QOpenGLExtraFunctions& f = gl_.Gl();
  if (framebuffer_ != 0) f.glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) f.glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  size_ = {};
  stamp_ = 0;
}

bool GlImageCopy::Allocate(Size size) {
  Release();
  QOpenGLExtraFunctions& f = gl_.Gl();
  f.glGenTextures(1, &texture_);
  f.glBindTexture(GL_TEXTURE_2D, texture_);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // The back buffer's own internal format, so a blit between them moves bytes unchanged.
  f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  f.glGenFramebuffers(1, &framebuffer_);
  f.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = f.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gl_.TakeErrors() || !complete) {
    Release();
    return false;
  }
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
  f.glBindTexture(GL_TEXTURE_2D, texture_);
  SetPixelStore(f, desc.width);
  f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE, source.PixelAt(0, 0));
  ResetPixelStore(f);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  if (!gl_.TakeErrors()) return false;
  stamp_ = source.ContentStamp();
  return true;
}

}  // namespace halvarn

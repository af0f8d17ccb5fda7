// The back buffer framebuffer and its byte-exact copies to and from memory.
#include "render/gl/gl_back_buffer.h"

#include "render/gl/gl_texel_layout.h"

namespace halvarn {

std::shared_ptr<GlBackBuffer> GlBackBuffer::Create(std::shared_ptr<GlContext> gl, Size size) {
  if (!gl->MakeCurrent()) return nullptr;
  auto buffer = std::make_shared<GlBackBuffer>(gl);
  buffer->size_ = size;
  // A texture rather than a renderbuffer so that memory pixels go in with one upload.
  // Not cleared: its pixels are undefined, as a new back buffer's are, until the frame's
  // first copy (the sky, over all of it) writes them.
  if (!buffer->target_.Create(*gl, size) || !gl->TakeErrors()) return nullptr;
  return buffer;
}

GlBackBuffer::~GlBackBuffer() {
  if (gl_->MakeCurrent()) target_.Destroy(*gl_);
}

HRESULT GlBackBuffer::GetDesc(SurfaceDesc& desc) {
  desc = {PixelFormat::X8R8G8B8, static_cast<std::uint32_t>(size_.width), static_cast<std::uint32_t>(size_.height)};
  return S_OK;
}

HRESULT GlBackBuffer::LockRect(LockedRect&, const Rect*, std::uint32_t) { return E_INVALIDCALL; }

HRESULT GlBackBuffer::UnlockRect() { return E_INVALIDCALL; }

HRESULT GlBackBuffer::Upload(const PixelStore& source, const Rect& sourceRect, Point at) {
  if (!gl_->MakeCurrent()) return E_DEVICELOST;
  // A picture that changes between uploads goes straight in: keeping it would cost a
  // whole-image upload plus a blit each time instead of one sub-rectangle upload.
  const std::uint64_t stamp = source.ContentStamp();
  if (imageCopy_.Holds(source) || (stamp == lastDirectStamp_ && imageCopy_.Refresh(source))) {
    return CopyFromImageCopy(sourceRect, at);
  }
  lastDirectStamp_ = stamp;
  const Rect area{at.x, at.y, at.x + sourceRect.right - sourceRect.left, at.y + sourceRect.bottom - sourceRect.top};
  return WriteRows(source.PixelAt(sourceRect.left, sourceRect.top), source.Desc().width, area) ? S_OK : E_FAIL;
}

bool GlBackBuffer::WriteRows(const std::uint8_t* pixels, std::uint32_t rowLengthPixels, const Rect& area) {
  QOpenGLExtraFunctions& f = gl_->Gl();
  f.glBindTexture(GL_TEXTURE_2D, target_.texture);
  SetPixelStore(f, rowLengthPixels);
  f.glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
                    GL_UNSIGNED_BYTE, pixels);
  ResetPixelStore(f);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  return gl_->TakeErrors();
}

HRESULT GlBackBuffer::CopyFromImageCopy(const Rect& sourceRect, Point at) {
  QOpenGLExtraFunctions& f = gl_->Gl();
  gl_->TakeErrors();
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, imageCopy_.Framebuffer());
  f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.framebuffer);
  // Drawing leaves the fourth byte masked; an upload writes all four, and so must this,
  // also on a driver that carries blits out as draws.
  f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Same size, same internal format, nearest: every byte lands unchanged, no flip needed
  // as both keep the picture's top row at OpenGL row 0.
  const GLint width = sourceRect.right - sourceRect.left, height = sourceRect.bottom - sourceRect.top;
  f.glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, at.x, at.y, at.x + width,
                      at.y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return gl_->TakeErrors() ? S_OK : E_FAIL;
}

HRESULT GlBackBuffer::ReadBack(const Rect& sourceRect, PixelStore& destination, Point at) {
  return ReadRows(sourceRect, destination.PixelAt(at.x, at.y), destination.Desc().width);
}

HRESULT GlBackBuffer::ReadRows(const Rect& sourceRect, std::uint8_t* destination, std::uint32_t rowLengthPixels) {
  if (!gl_->MakeCurrent()) return E_DEVICELOST;
  QOpenGLExtraFunctions& f = gl_->Gl();
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
  SetPixelStore(f, rowLengthPixels);
  f.glReadPixels(sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
                 GL_BGRA, GL_UNSIGNED_BYTE, destination);
  ResetPixelStore(f);
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return gl_->TakeErrors() ? S_OK : E_FAIL;
}

}  // namespace halvarn

// Textures: level allocation, locking and upload of level 0.
#include "render/gl/gl_texture.h"

#include <algorithm>

#include "render/gl/gl_texel_layout.h"

namespace halvarn {

HRESULT GlTexture::Create(std::shared_ptr<GlContext> gl, std::uint32_t width, std::uint32_t height,
                          std::uint32_t levels, PixelFormat format, std::shared_ptr<Texture>& texture) {
  const GlTexelLayout* layout = TexelLayoutFor(format);
  // X8R8G8B8 would sample its filler byte as alpha.
  if (!layout || format == PixelFormat::X8R8G8B8) return E_NOTAVAILABLE;
  if (width == 0 || height == 0) return E_INVALIDCALL;
  if (width > static_cast<std::uint32_t>(gl->MaxTextureSize()) ||
      height > static_cast<std::uint32_t>(gl->MaxTextureSize())) {
    return E_INVALIDCALL;
  }

  // The levels are allocated on the processor before any OpenGL work, so a bad level count fails
  // without touching the context.
  auto created = std::make_shared<GlTexture>(gl);
  const HRESULT allocated = AllocateTextureLevels(width, height, levels, format, created->levels_);
  if (Failed(allocated)) return allocated;

  if (!gl->MakeCurrent()) return E_DEVICELOST;
  QOpenGLExtraFunctions& f = gl->Gl();
  // Clears older errors so that the check after creation sees only these calls.
  gl->TakeErrors();
  // Point sampling of level 0 alone; magnification is set per draw.
  created->name_ = NewPointSampledTexture(f);
  if (layout->luminanceAlpha) {
    // The shader sees grey from the first byte in red, green and blue, with alpha from the second
    // byte.
    const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    f.glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  f.glBindTexture(GL_TEXTURE_2D, 0);
  // Storage only: the level's content is undefined until it is locked and written, which
  // uploads what was written.
  if (!gl->TakeErrors() || !created->SpecifyTopLevel(width, height, nullptr)) {
    return E_OUTOFMEMORY;
  }
  texture = std::move(created);
  return S_OK;
}

GlTexture::~GlTexture() {
  // Deleted only when the context can be made current; otherwise the name is left to the context.
  if (name_ != 0 && gl_->MakeCurrent()) gl_->Gl().glDeleteTextures(1, &name_);
}

std::uint32_t GlTexture::GetLevelCount() { return static_cast<std::uint32_t>(levels_.size()); }

HRESULT GlTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) { return TextureLevelDesc(levels_, level, desc); }

HRESULT GlTexture::LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  if (level >= levels_.size()) return E_INVALIDCALL;
  // A level 0 without pixels had its processor copy let go after an upload, so it is read back
  // before the caller sees it.
  if (level == 0 && !levels_[0].HasPixels()) {
    const HRESULT hr = ReadBackTopLevel();
    if (Failed(hr)) return hr;
  }
  return levels_[level].Lock(locked, rect, flags);
}

HRESULT GlTexture::ReadBackTopLevel() {
  // Set before the read back, so every later upload keeps the copy, even if this read fails.
  keepTopLevel_ = true;
  PixelStore& top = levels_[0];
  const SurfaceDesc desc = top.Desc();
  HRESULT hr = top.Allocate(desc.width, desc.height, desc.format);
  if (Failed(hr)) return hr;
  if (!gl_->MakeCurrent()) return E_DEVICELOST;
  QOpenGLExtraFunctions& f = gl_->Gl();
  const GlTexelLayout* layout = TexelLayoutFor(desc.format);
  gl_->TakeErrors();
  // glReadPixels reads from a framebuffer, so a temporary one wraps the texture's level 0.
  GLuint framebuffer = 0;
  f.glGenFramebuffers(1, &framebuffer);
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  f.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
  const bool complete = f.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // The stored channels as they went in, swizzle or not: the swizzle acts on sampling only.
    SetPixelStore(f, desc.width);
    f.glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), layout->format,
                   layout->type, top.PixelAt(0, 0));
    ResetPixelStore(f);
  }
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  f.glDeleteFramebuffers(1, &framebuffer);
  // On failure the half-filled copy goes. The next lock then tries the read again.
  if (gl_->TakeErrors() && complete) return S_OK;
  top.ReleasePixels();
  return E_FAIL;
}

bool GlTexture::SpecifyTopLevel(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels) {
  if (!gl_->MakeCurrent()) return false;
  QOpenGLExtraFunctions& f = gl_->Gl();
  const GlTexelLayout* layout = TexelLayoutFor(levels_[0].Desc().format);
  gl_->TakeErrors();
  f.glBindTexture(GL_TEXTURE_2D, name_);
  SetPixelStore(f, width);
  // Redefines level 0's storage at this size. With pixels null, its content stays undefined.
  f.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout->internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, layout->format, layout->type, pixels);
  ResetPixelStore(f);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  return gl_->TakeErrors();
}

HRESULT GlTexture::UnlockRect(std::uint32_t level) {
  if (level >= levels_.size()) return E_INVALIDCALL;
  Rect area;
  bool readOnly = false;
  const HRESULT hr = levels_[level].Unlock(&area, &readOnly);
  // Only a written level 0 is uploaded; the lower levels and read-only locks end here.
  if (Failed(hr) || level != 0 || readOnly) return hr;
  return UploadTopLevel(area);
}

HRESULT GlTexture::AdoptLevels(std::vector<StoredLevel>& levels) {
  const HRESULT hr = AdoptTextureLevels(levels_, levels);
  if (Failed(hr)) return hr;
  const SurfaceDesc& top = levels_[0].Desc();
  // The whole of level 0, so the adopted bytes replace everything OpenGL held.
  return UploadTopLevel({0, 0, static_cast<std::int32_t>(top.width), static_cast<std::int32_t>(top.height)});
}

HRESULT GlTexture::UploadTopLevel(const Rect& area) {
  if (!gl_->MakeCurrent()) return E_DEVICELOST;
  QOpenGLExtraFunctions& f = gl_->Gl();
  const PixelStore& top = levels_[0];
  const GlTexelLayout* layout = TexelLayoutFor(top.Desc().format);
  f.glBindTexture(GL_TEXTURE_2D, name_);
  // Row length is the full level width, so a sub-rectangle's rows are read at the right pitch. For
  // example, width 256 with area left 16, top 8 starts at PixelAt(16, 8) and steps 256 pixels per
  // row.
  SetPixelStore(f, top.Desc().width);
  f.glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top,
                    layout->format, layout->type, top.PixelAt(area.left, area.top));
  ResetPixelStore(f);
  f.glBindTexture(GL_TEXTURE_2D, 0);
  if (!gl_->TakeErrors()) return E_FAIL;
  // Only after a successful upload, so a failed one leaves the processor copy in place.
  if (!keepTopLevel_) levels_[0].ReleasePixels();
  return S_OK;
}

}  // namespace halvarn

// The back buffer framebuffer and its byte-exact copies to and from memory.
#include "render/gl/gl_back_buffer.h"

#include <cstring>

#include "render/gl/gl_texel_layout.h"
#include "render/red_blue_swap.h"

namespace halvarn {

std::shared_ptr<GlBackBuffer> GlBackBuffer::Create(std::shared_ptr<GlContext> gl, Size size) {
  if (!gl->MakeCurrent()) return nullptr;
  auto buffer = std::make_shared<GlBackBuffer>(gl);
  buffer->size_ = size;
  // A texture rather than a renderbuffer so that memory pixels go in with one upload.
  if (!buffer->target_.Create(*gl, size)) return nullptr;
  QOpenGLExtraFunctions& f = gl->Gl();
  f.glBindFramebuffer(GL_FRAMEBUFFER, buffer->target_.framebuffer);
  f.glClearColor(0, 0, 0, 0);
  f.glClear(GL_COLOR_BUFFER_BIT);
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gl->TakeErrors()) return nullptr;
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
  if (processorPixelsNewer_) {
    // A copy over every pixel (the sky, each frame) makes the processor's pixels moot.
    const bool whole = at.x == 0 && at.y == 0 && sourceRect.right - sourceRect.left == size_.width &&
                       sourceRect.bottom - sourceRect.top == size_.height;
    if (whole) {
      processorPixelsNewer_ = false;
    } else if (!TakeBackProcessorPixels()) {
      return E_FAIL;
    }
  }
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

HRESULT GlBackBuffer::ReadWhole(std::uint8_t* destination) {
  return ReadRows({0, 0, size_.width, size_.height}, destination, static_cast<std::uint32_t>(size_.width));
}

bool GlBackBuffer::DrawOnProcessor(const std::function<void(std::uint8_t* pixels, bool redFirst)>& draw) {
  // The memory asked for again even when it holds the pixels: a presenter may first have to
  // wait until the last frame put from it has been read.
  std::uint8_t* memory = ProcessorMemory();
  if (processorPixelsNewer_) {
    if (memory != processorPixels_) std::memcpy(memory, processorPixels_, WholeBytes());
    processorPixels_ = memory;
    draw(memory, false);
    return true;
  }
  const auto width = static_cast<std::uint32_t>(size_.width);
  if (Failed(ReadRowsAsStored({0, 0, size_.width, size_.height}, memory, width))) return false;
  draw(memory, true);
  processorPixels_ = memory;
  processorPixelsNewer_ = true;
  return true;
}

void GlBackBuffer::UseProcessorMemory(std::function<std::uint8_t*()> memory) {
  processorMemory_ = std::move(memory);
  if (!processorPixelsNewer_) return;
  std::uint8_t* kept = ProcessorMemory();
  if (kept != processorPixels_) std::memcpy(kept, processorPixels_, WholeBytes());
  processorPixels_ = kept;
}

std::uint8_t* GlBackBuffer::ProcessorMemory() {
  if (processorMemory_) {
    if (std::uint8_t* given = processorMemory_()) return given;
  }
  ownPixels_.resize(WholeBytes());
  return ownPixels_.data();
}

std::size_t GlBackBuffer::WholeBytes() const {
  return std::size_t{4} * static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height);
}

GLuint GlBackBuffer::Framebuffer() {
  if (processorPixelsNewer_ && !TakeBackProcessorPixels()) return 0;
  return target_.framebuffer;
}

bool GlBackBuffer::TakeBackProcessorPixels() {
  if (!gl_->MakeCurrent()) return false;
  gl_->TakeErrors();
  if (!WriteRows(processorPixels_, static_cast<std::uint32_t>(size_.width), {0, 0, size_.width, size_.height})) {
    return false;
  }
  processorPixelsNewer_ = false;
  return true;
}

void GlBackBuffer::CopyProcessorRows(const Rect& sourceRect, std::uint8_t* destination,
                                     std::uint32_t rowLengthPixels) const {
  // Asked to fill the very memory that holds the pixels: they are there already.
  if (destination == processorPixels_ && rowLengthPixels == static_cast<std::uint32_t>(size_.width) &&
      sourceRect.left == 0 && sourceRect.top == 0) {
    return;
  }
  const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(sourceRect.right - sourceRect.left);
  for (std::int32_t row = sourceRect.top; row < sourceRect.bottom; ++row) {
    const std::size_t from = 4 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width) +
                                  static_cast<std::size_t>(sourceRect.left));
    std::memcpy(destination + std::size_t{4} * rowLengthPixels * static_cast<std::size_t>(row - sourceRect.top),
                processorPixels_ + from, rowBytes);
  }
}

HRESULT GlBackBuffer::ReadRows(const Rect& sourceRect, std::uint8_t* destination, std::uint32_t rowLengthPixels) {
  if (processorPixelsNewer_) {
    CopyProcessorRows(sourceRect, destination, rowLengthPixels);
    return S_OK;
  }
  const HRESULT read = ReadRowsAsStored(sourceRect, destination, rowLengthPixels);
  if (Failed(read)) return read;
  const auto width = static_cast<std::size_t>(sourceRect.right - sourceRect.left);
  for (std::int32_t row = 0; row < sourceRect.bottom - sourceRect.top; ++row) {
    std::uint8_t* start = destination + std::size_t{4} * rowLengthPixels * static_cast<std::size_t>(row);
    CopySwappingRedAndBlue(start, start, width);
  }
  return S_OK;
}

// The framebuffer's own byte order comes out as a plain copy; llvmpipe converts to B, G, R
// one pixel at a time, at several times the cost of swapping red and blue on our side.
HRESULT GlBackBuffer::ReadRowsAsStored(const Rect& sourceRect, std::uint8_t* destination, std::uint32_t rowLengthPixels) {
  if (!gl_->MakeCurrent()) return E_DEVICELOST;
  QOpenGLExtraFunctions& f = gl_->Gl();
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
  SetPixelStore(f, rowLengthPixels);
  f.glReadPixels(sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
                 GL_RGBA, GL_UNSIGNED_BYTE, destination);
  ResetPixelStore(f);
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return gl_->TakeErrors() ? S_OK : E_FAIL;
}

}  // namespace halvarn

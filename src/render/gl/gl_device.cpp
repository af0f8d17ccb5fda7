// The OpenGL device: creation, frame control, presenting, resources and state.
#include "render/gl/gl_device.h"

#include "render/gl/gl_copy_rects.h"
#include "render/image_surface.h"

namespace halvarn {

// onScreen_ records whether a window was given at creation. A device made without one presents
// nowhere.
GlDevice::GlDevice(std::shared_ptr<GlContext> gl, QWindow* window)
    : gl_(std::move(gl)), window_(window), onScreen_(window != nullptr) {}

HRESULT GlDevice::Create(QWindow* window, Size backBufferSize, const GlGraphicsOptions& options,
                         std::shared_ptr<Device>& device) {
  std::shared_ptr<GlContext> gl = GlContext::Create();
  if (!gl) return E_NOTAVAILABLE;
  // The size is checked against the context's texture limit before anything is made. With a limit
  // of 8192, 1920x1080 passes, while 10000x10 fails with E_INVALIDCALL.
  if (backBufferSize.width <= 0 || backBufferSize.height <= 0 || backBufferSize.width > gl->MaxTextureSize() ||
      backBufferSize.height > gl->MaxTextureSize()) {
    return E_INVALIDCALL;
  }
  auto created = std::make_shared<GlDevice>(gl, window);
  created->refusedTextureFormats_ = options.refusedTextureFormats;
  created->backBuffer_ = GlBackBuffer::Create(gl, backBufferSize);
  if (!created->backBuffer_) return E_OUTOFMEMORY;
  // On any failure from here on, created is simply dropped and device is left untouched. Its
  // destructor skips the vertex array while vertexArray_ is still 0.
  if (!gl->MakeCurrent() || !created->programs_.Load(gl)) return E_FAIL;
  gl->Gl().glGenVertexArrays(1, &created->vertexArray_);
  if (!gl->TakeErrors()) return E_FAIL;
  device = std::move(created);
  return S_OK;
}

GlDevice::~GlDevice() {
  if (vertexArray_ != 0 && gl_->MakeCurrent()) gl_->Gl().glDeleteVertexArrays(1, &vertexArray_);
}

HRESULT GlDevice::TestCooperativeLevel() {
  // The device counts as lost when the context is invalid, or when an on-screen device's window_
  // tests false.
  return gl_->IsValid() && (!onScreen_ || window_) ? S_OK : E_DEVICELOST;
}

HRESULT GlDevice::BeginScene() { return BeginSceneState(); }

HRESULT GlDevice::EndScene() { return EndSceneState(); }

HRESULT GlDevice::Present() {
  // Presenting inside BeginScene/EndScene is refused. An off-screen device succeeds without doing
  // anything.
  if (inScene_) return E_INVALIDCALL;
  if (Failed(TestCooperativeLevel())) return E_DEVICELOST;
  if (!onScreen_) return S_OK;
  return PresentInto(window_);
}

HRESULT GlDevice::PresentInto(QWindow* window) {
  // A hidden or covered window has nothing to show, which is not a failure.
  if (!window->isExposed()) return S_OK;
  // The window's size in device pixels: 960x540 at ratio 2 gives 1920x1080.
  const qreal ratio = window->devicePixelRatio();
  const GLint width = qRound(window->width() * ratio), height = qRound(window->height() * ratio);
  if (!gl_->MakeCurrentOn(window)) return E_DEVICELOST;

  QOpenGLExtraFunctions& f = gl_->Gl();
  // Drops stale errors, so the final TakeErrors reports only this present.
  gl_->TakeErrors();
  const Size source = backBuffer_->Dimensions();
  const GLuint framebuffer = backBuffer_->Framebuffer();
  if (framebuffer == 0) return E_FAIL;
  f.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->DefaultFramebuffer());
  // The back buffer holds the top row at OpenGL row 0; the window wants it at the top.
  const GLenum filter = width == source.width && height == source.height ? GL_NEAREST : GL_LINEAR;
  // Destination y runs from height down to 0, which flips the picture vertically and stretches it
  // over the whole window.
  f.glBlitFramebuffer(0, 0, source.width, source.height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, filter);
  f.glBindFramebuffer(GL_FRAMEBUFFER, gl_->DefaultFramebuffer());
  gl_->SwapBuffers(window);
  return gl_->TakeErrors() ? S_OK : E_FAIL;
}

HRESULT GlDevice::GetRenderTarget(std::shared_ptr<Surface>& target) {
  // The caller gets the same back buffer the device draws into, shared rather than copied.
  target = backBuffer_;
  return S_OK;
}

HRESULT GlDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                     std::shared_ptr<Surface>& surface) {
  // Made with no pending-reads hook, which CopySurfaceRects requires of every image it accepts.
  return ImageSurface::Create(width, height, format, nullptr, surface);
}

HRESULT GlDevice::CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                            const Point* destinationPoints) {
  return CopySurfaceRects(gl_.get(), source, sourceRects, count, destination, destinationPoints);
}

// Usage and pool mean nothing here: every resource keeps a processor copy and an OpenGL one.
HRESULT GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                                PixelFormat format, Pool, std::shared_ptr<Texture>& texture) {
  // Formats in the options' refused set fail before any texture is made.
  if (refusedTextureFormats_.contains(format)) return E_NOTAVAILABLE;
  return GlTexture::Create(gl_, width, height, levels, format, texture);
}

HRESULT GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, Pool,
                                     std::shared_ptr<VertexBuffer>& buffer) {
  return GlVertexBuffer::Create(gl_, length, buffer);
}

HRESULT GlDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t, Pool, std::shared_ptr<IndexBuffer>& buffer) {
  return GlIndexBuffer::Create(gl_, length, buffer);
}

// The device holds on to what is set, as a reference, until something else is set.
HRESULT GlDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  auto* glTexture = dynamic_cast<GlTexture*>(texture);
  // Whether a texture was passed, and whether it is a GlTexture on this device's context, both go
  // to CheckTextureArguments, which decides the result.
  const HRESULT hr = CheckTextureArguments(stage, texture != nullptr, glTexture && glTexture->Context() == gl_.get());
  if (Failed(hr)) return hr;
  // shared_from_this keeps the texture alive while it is set. A null texture clears it.
  texture_ = glTexture ? glTexture->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT GlDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  auto* glBuffer = dynamic_cast<GlVertexBuffer*>(buffer);
  // A buffer counts as the device's own only when it is a GlVertexBuffer whose store shares this
  // device's context.
  const bool own = glBuffer && glBuffer->Store().Context() == gl_.get();
  const HRESULT hr = SetStreamArguments(stream, buffer != nullptr, own, stride);
  if (Failed(hr)) return hr;
  stream_ = glBuffer ? glBuffer->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT GlDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  auto* glBuffer = dynamic_cast<GlIndexBuffer*>(buffer);
  const bool own = glBuffer && glBuffer->Store().Context() == gl_.get();
  const HRESULT hr = SetIndexArguments(buffer != nullptr, own, baseVertexIndex);
  if (Failed(hr)) return hr;
  // Like the texture and stream, the index buffer is held as a shared reference until replaced, or
  // cleared by a null buffer.
  indices_ = glBuffer ? glBuffer->shared_from_this() : nullptr;
  return S_OK;
}

// The flexible vertex format value is passed on to SetVertexLayout.
HRESULT GlDevice::SetVertexShader(std::uint32_t fvf) { return SetVertexLayout(fvf); }

}  // namespace halvarn

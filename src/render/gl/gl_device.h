// The OpenGL device: a fixed-size back buffer drawn with two shader programs, presented
// into a window (or nowhere for an off-screen device).
#pragma once
#include <QPointer>
#include <QWindow>
#include <array>
#include <memory>

#include "render/gl/gl_back_buffer.h"
#include "render/gl/gl_buffer_store.h"
#include "render/gl/gl_context.h"
#include "render/gl/gl_graphics_system.h"
#include "render/gl/gl_programs.h"
#include "render/gl/gl_texture.h"
#include "render/fixed_function_state.h"
#include "render/graphics.h"

namespace halvarn {

class GlDevice final : public FixedFunctionState {
 public:
  // window null makes an off-screen device whose Present shows nothing.
  static HRESULT Create(QWindow* window, Size backBufferSize, const GlGraphicsOptions& options,
                        std::shared_ptr<Device>& device);
  ~GlDevice() override;

  HRESULT TestCooperativeLevel() override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;

  HRESULT GetRenderTarget(std::shared_ptr<Surface>& target) override;
  HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface) override;
  HRESULT CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                    const Point* destinationPoints) override;

  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        PixelFormat format, Pool pool, std::shared_ptr<Texture>& texture) override;
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                             std::shared_ptr<VertexBuffer>& buffer) override;
  HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                            std::shared_ptr<IndexBuffer>& buffer) override;

  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override;
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
  HRESULT SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override;
  HRESULT SetVertexShader(std::uint32_t fvf) override;
  HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
  HRESULT DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                               std::uint32_t startIndex, std::uint32_t primitiveCount) override;

  GlDevice(std::shared_ptr<GlContext> gl, QWindow* window);

 private:
  // Checks the state both draws need; vertices is how many the primitives use.
  HRESULT CheckDrawState(PrimitiveType type, std::uint32_t primitiveCount, std::uint64_t& vertices) const;
  std::uint32_t VerticesInStream() const;
  // Sets the OpenGL state for the current device state, binds the vertex buffer with its
  // first vertex at baseVertex, and leaves the context ready for the draw call.
  bool PrepareDraw(std::uint32_t baseVertex);
  HRESULT FinishDraw();
  Matrix WorldViewProjection() const;
  HRESULT PresentInto(QWindow* window);

  std::shared_ptr<GlContext> gl_;
  QPointer<QWindow> window_;
  bool onScreen_ = false;
  std::shared_ptr<GlBackBuffer> backBuffer_;
  GlPrograms programs_;
  GLuint vertexArray_ = 0;

  std::shared_ptr<GlTexture> texture_;
  std::shared_ptr<GlVertexBuffer> stream_;
  std::shared_ptr<GlIndexBuffer> indices_;
};

}  // namespace halvarn

// The software device: a back buffer in memory drawn by the processor in bands of rows,
// presented into a SoftRenderWindow (or nowhere for an off-screen device). Copies into the
// back buffer and draws are recorded and run band by band when their pixels are needed: by a
// read-back (only the bands it covers), Present (which writes each band on into the window's
// own buffer when the window offers one), the next BeginScene after a scene never presented,
// or a change to what they read.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "render/fixed_function_state.h"
#include "render/graphics.h"
#include "render/soft/band_pool.h"
#include "render/soft/soft_buffer.h"
#include "render/soft/soft_command_queue.h"
#include "render/soft/soft_graphics_system.h"
#include "render/soft/soft_rasterizer.h"
#include "render/soft/soft_render_window.h"
#include "render/soft/soft_texture.h"

namespace halvarn {

class SoftDevice final : public FixedFunctionState {
 public:
  // window null makes an off-screen device whose Present shows nothing.
  static HRESULT Create(SoftRenderWindow* window, Size backBufferSize, const SoftGraphicsOptions& options,
                        std::shared_ptr<Device>& device);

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

  SoftDevice(SoftRenderWindow* window, unsigned threads);

 private:
  HRESULT CheckDrawState(PrimitiveType type, std::uint32_t primitiveCount, std::uint64_t& vertices) const;
  std::uint32_t VerticesInStream() const;
  // The vertex at that index of the stream in clip coordinates.
  SoftClipVertex ClipVertex(std::uint64_t index) const;
  // Sets up the triangles of a list or strip whose n-th corner is the stream vertex
  // vertexIndex(n), and records their draw.
  template <class VertexIndex>
  HRESULT Draw(PrimitiveType type, std::uint64_t vertices, VertexIndex vertexIndex);

  const std::uint64_t id_;  // marks the resources this device made
  SoftRenderWindow* window_;
  std::shared_ptr<SoftBackBuffer> backBuffer_;
  BandPool pool_;

  std::shared_ptr<SoftTexture> texture_;
  std::shared_ptr<SoftVertexBuffer> stream_;
  std::shared_ptr<SoftIndexBuffer> indices_;
  std::vector<SurfaceCopy> copies_;  // kept between copies for its capacity
  std::unique_ptr<SoftCommandQueue> commands_;  // last: gone before the pool it runs on
};

}  // namespace halvarn

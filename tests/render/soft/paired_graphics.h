// A graphics system for holding two devices against each other: every call the frame chain
// makes goes to both, the first device's answers and bytes lead, and whatever the chain writes
// through a lock reaches the second device's copy too.
#pragma once
#include <memory>

#include "render/graphics.h"

namespace halvarn::testing {

// Holds the two devices in shared ownership; its methods send each call to both, and the wrappers
// it returns for surfaces, textures and buffers carry one resource from each device.
class PairedDevice : public Device {
 public:
  PairedDevice(std::shared_ptr<Device> first, std::shared_ptr<Device> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  // Scene and present calls go to the second device and then the first, answering with the first's
  // result.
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
  HRESULT SetRenderState(RenderState state, std::uint32_t value) override;
  HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) override;
  HRESULT SetTransform(TransformType type, const Matrix& matrix) override;
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override;
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
  HRESULT SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override;
  HRESULT SetVertexShader(std::uint32_t fvf) override;
  HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
  HRESULT DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                               std::uint32_t startIndex, std::uint32_t primitiveCount) override;

  // These bypass the pairing: a call made through either reaches only that device, so each
  // device's own results, such as its back buffer, can be read apart.
  Device& First() { return *first_; }
  Device& Second() { return *second_; }

 private:
  // first_ leads: its answers are returned and its locked bytes are copied to second_'s resources.
  std::shared_ptr<Device> first_, second_;
};

// Owns both systems outright; each device it creates pairs one device from each, and display modes
// come from the first alone.
class PairedGraphicsSystem : public GraphicsSystem {
 public:
  PairedGraphicsSystem(std::unique_ptr<GraphicsSystem> first, std::unique_ptr<GraphicsSystem> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override;
  // A device is returned only when both systems make one, and it then holds the two.
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override;

 private:
  std::unique_ptr<GraphicsSystem> first_, second_;
};

}  // namespace halvarn::testing

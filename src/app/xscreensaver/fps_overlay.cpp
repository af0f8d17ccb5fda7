// A device that forwards every call and draws the frame-rate figures before each Present.
#include "app/xscreensaver/fps_overlay.h"

#include <time.h>

#include <QFont>
#include <QImage>
#include <cstring>

#include "app/xscreensaver/fps_figures.h"
#include "app/xscreensaver/frame_rate_meter.h"
#include "render/scene_resources.h"

namespace halvarn {

namespace {

// Joins seconds and nanoseconds into one double: tv_sec 5 with tv_nsec 250000000 gives 5.25.
double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wraps a device it shares ownership of: every call but Present goes straight through, and Present
// first refreshes and draws the figures, so the scene needs no change to show them.
class FpsOverlayDevice final : public Device {
 public:
  // viewHeight: the window's client height when the device was made, pixels.
  FpsOverlayDevice(std::shared_ptr<Device> device, std::int32_t viewHeight)
      : device_(std::move(device)), viewHeight_(viewHeight) {}

  HRESULT Present() override {
    // The figures are redrawn when the meter renews them, about once a second, or while no texture
    // exists; the latter makes the first frame show the meter's waiting text and makes every
    // Present retry a creation that failed.
    if (meter_.FramePresented(ClockSeconds(CLOCK_MONOTONIC), ClockSeconds(CLOCK_PROCESS_CPUTIME_ID)) || !texture_) {
      DrawFiguresIntoTexture();
    }
    // Drawn after the scene's frame and before the wrapped Present, so the figures land in the
    // very back buffer that is shown.
    DrawOverlay();
    return device_->Present();
  }

  HRESULT TestCooperativeLevel() override { return device_->TestCooperativeLevel(); }
  HRESULT BeginScene() override { return device_->BeginScene(); }
  HRESULT EndScene() override { return device_->EndScene(); }
  HRESULT GetRenderTarget(std::shared_ptr<Surface>& target) override { return device_->GetRenderTarget(target); }
  HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                             std::shared_ptr<Surface>& surface) override {
    return device_->CreateImageSurface(width, height, format, surface);
  }
  HRESULT CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                    const Point* destinationPoints) override {
    return device_->CopyRects(source, sourceRects, count, destination, destinationPoints);
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        PixelFormat format, Pool pool, std::shared_ptr<Texture>& texture) override {
    return device_->CreateTexture(width, height, levels, usage, format, pool, texture);
  }
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    return device_->CreateVertexBuffer(length, usage, fvf, pool, buffer);
  }
  HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                            std::shared_ptr<IndexBuffer>& buffer) override {
    return device_->CreateIndexBuffer(length, usage, pool, buffer);
  }
  HRESULT SetRenderState(RenderState state, std::uint32_t value) override {
    return device_->SetRenderState(state, value);
  }
  HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) override {
    return device_->SetTextureStageState(stage, type, value);
  }
  HRESULT SetTransform(TransformType type, const Matrix& matrix) override { return device_->SetTransform(type, matrix); }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override { return device_->SetTexture(stage, texture); }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    return device_->SetStreamSource(stream, buffer, stride);
  }
  HRESULT SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override {
    return device_->SetIndices(buffer, baseVertexIndex);
  }
  HRESULT SetVertexShader(std::uint32_t fvf) override { return device_->SetVertexShader(fvf); }
  HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    return device_->DrawPrimitive(type, startVertex, primitiveCount);
  }
  HRESULT DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                               std::uint32_t startIndex, std::uint32_t primitiveCount) override {
    return device_->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
  }

 private:
  // The texture and its quad are made at the first frame, when the back buffer's size is
  // known and with it the font's.
  bool CreateOverlay() {
    // The font follows the height the device was made for: 600 pixels gives 600/20 = 30, held to
    // 24.
    font_ = FpsFont(viewHeight_);
    const QSize size = FpsFiguresSize(font_);
    // One level in A8R8G8B8, the byte layout RenderFpsFigures produces, so its rows can be copied
    // unchanged; the vertex buffer holds the four corners of one quad.
    if (Failed(device_->CreateTexture(size.width(), size.height(), 1, 0, PixelFormat::A8R8G8B8, Pool::Managed,
                                      texture_)) ||
        Failed(device_->CreateVertexBuffer(4 * sizeof(GlareVertex), kUsageWriteOnly, kGlareVertexFvf, Pool::Managed,
                                           quad_))) {
      return false;
    }
    // Recorded only once both resources exist; DrawFiguresIntoTexture renders images of exactly
    // this size.
    textureSize_ = size;
    std::uint8_t* data = nullptr;
    // A false return makes the caller drop texture_, so the next Present starts the creation over
    // and replaces quad_ as well.
    if (Failed(quad_->Lock(0, 0, &data, 0))) return false;
    // The lower left corner of the back buffer, one texel to one pixel, a small margin away.
    const float margin = static_cast<float>(size.height()) / 4;
    const float left = margin, right = left + static_cast<float>(size.width());
    const float bottom = static_cast<float>(viewHeight_) - margin;
    const float top = bottom - static_cast<float>(size.height());
    // The order left-bottom, left-top, right-bottom, right-top makes the strip's two triangles
    // cover the rectangle; texture coordinates 0 to 1 span the whole texture, with v 0 at the top
    // edge.
    const GlareVertex quad[4] = {
        {left, bottom, 0, 1, 0xFFFFFFFFu, 0, 1},
        {left, top, 0, 1, 0xFFFFFFFFu, 0, 0},
        {right, bottom, 0, 1, 0xFFFFFFFFu, 1, 1},
        {right, top, 0, 1, 0xFFFFFFFFu, 1, 0},
    };
    std::memcpy(data, quad, sizeof quad);
    return Succeeded(quad_->Unlock());
  }

  void DrawFiguresIntoTexture() {
    // Creation happens on first use; on failure texture_ is cleared so DrawOverlay skips this
    // frame's overlay.
    if (!texture_ && !CreateOverlay()) {
      texture_.reset();
      return;
    }
    const QImage figures = RenderFpsFigures(QString::fromStdString(meter_.Text()), font_, textureSize_);
    LockedRect level;
    // If the lock fails the texture keeps its previous figures.
    if (Failed(texture_->LockRect(0, level, nullptr, 0))) return;
    // Copied row by row because the texture's pitch may exceed the image's width times 4 bytes per
    // pixel.
    for (int row = 0; row < figures.height(); ++row) {
      std::memcpy(level.bits + static_cast<std::ptrdiff_t>(row) * level.pitch, figures.constScanLine(row),
                  static_cast<std::size_t>(figures.width()) * 4);
    }
    texture_->UnlockRect(0);
  }

  // Blended over the finished frame with the states the glare leaves behind; the next frame
  // sets every state it draws with again.
  void DrawOverlay() {
    // With no texture, or when a scene cannot begin, the frame is presented without figures.
    if (!texture_ || Failed(device_->BeginScene())) return;
    device_->SetTexture(0, texture_.get());
    device_->SetStreamSource(0, quad_.get(), sizeof(GlareVertex));
    device_->SetVertexShader(kGlareVertexFvf);
    device_->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device_->EndScene();
  }

  std::shared_ptr<Device> device_;
  // Fixed when the device is made; the quad's place does not follow later size changes.
  std::int32_t viewHeight_;
  FrameRateMeter meter_;
  QFont font_;
  QSize textureSize_;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<VertexBuffer> quad_;
};

// Wraps a graphics system so each device it creates comes back inside an FpsOverlayDevice; the
// display mode query goes straight through.
class FpsOverlaySystem final : public GraphicsSystem {
 public:
  explicit FpsOverlaySystem(std::unique_ptr<GraphicsSystem> system) : system_(std::move(system)) {}

  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override {
    return system_->GetAdapterDisplayMode(adapter, mode);
  }
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override {
    std::shared_ptr<Device> created;
    const HRESULT result = system_->CreateDevice(adapter, focusWindow, parameters, created);
    // The scene's set-up makes the device for the window's client size, which it keeps.
    const std::int32_t viewHeight = focusWindow ? focusWindow->ClientSize().height : 0;
    // On failure the out parameter is left untouched and the wrapped system's result is returned
    // as it is.
    if (Succeeded(result)) device = std::make_shared<FpsOverlayDevice>(std::move(created), viewHeight);
    return result;
  }

 private:
  std::unique_ptr<GraphicsSystem> system_;
};

}  // namespace

// Takes ownership of system; the returned system keeps it for its whole life.
std::unique_ptr<GraphicsSystem> WithFpsOverlay(std::unique_ptr<GraphicsSystem> system) {
  return std::make_unique<FpsOverlaySystem>(std::move(system));
}

}  // namespace halvarn

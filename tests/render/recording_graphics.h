// A graphics system for tests: logs every call by name, fails chosen calls on demand and keeps
// every surface, texture and buffer in memory so the bytes written can be inspected.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/graphics.h"

namespace halvarn::testing {

struct RecordedCall {
  // Device and system calls by their own name ("BeginScene"); calls on an object and its
  // release with the interface in front ("Texture::LockRect", "Surface::Release").
  std::string name;
  const void* object = nullptr;  // the object called, or the main object argument of a device call
  std::string arguments;         // the key arguments, as text
  HRESULT result = S_OK;
};

class CallRecorder {
 public:
  // Logs the call and returns the result it is to report: a planned failure, else S_OK.
  HRESULT Record(std::string name, const void* object, std::string arguments);

  // Makes the nth call of that name from now on (1: the next one) report result.
  void FailCall(const std::string& name, int nth = 1, HRESULT result = E_FAIL);
  // Makes every call of that name from now on report result.
  void FailEveryCall(const std::string& name, HRESULT result = E_FAIL);
  void ClearFailures();

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  std::vector<std::string> Names() const;
  int Count(const std::string& name) const;
  void ClearCalls();

 private:
  struct Plan {
    std::string name;
    int remaining;  // calls to let pass before failing; ignored when every
    bool every;
    HRESULT result;
  };
  std::vector<RecordedCall> calls_;
  std::vector<Plan> plans_;
};

struct RecordingConfig {
  PixelFormat displayFormat = PixelFormat::X8R8G8B8;
  Size renderTargetSize{};  // 0 x 0: the focus window's client size, as a real device does
  std::set<PixelFormat> refusedTextureFormats;
  std::int32_t pitchPadding = 0;  // extra bytes at the end of every row of image surfaces and texture levels
  bool noSystem = false;          // the factory finds no graphics system
};

struct RecordingShared;

// An image in memory; the back buffer and every image surface and texture level are these.
class RecordingSurface : public Surface {
 public:
  RecordingSurface(std::shared_ptr<RecordingShared> shared, std::uint32_t width, std::uint32_t height,
                   PixelFormat format, std::int32_t pitchPadding);
  HRESULT GetDesc(SurfaceDesc& desc) override;
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect() override;

  // Without logging, for textures, the device's copies and the tests.
  HRESULT LockArea(LockedRect& locked, const Rect* rect);
  HRESULT UnlockArea();
  std::uint8_t* Row(std::uint32_t y) { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
  std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) { return Row(y) + x * BytesPerPixel(format); }

  std::uint32_t width;
  std::uint32_t height;
  PixelFormat format;
  std::int32_t pitch;
  std::vector<std::uint8_t> bytes;
  bool locked = false;

 private:
  std::shared_ptr<RecordingShared> shared_;
};

class RecordingTexture : public Texture {
 public:
  RecordingTexture(std::shared_ptr<RecordingShared> shared, std::uint32_t width, std::uint32_t height,
                   std::uint32_t levels, PixelFormat format, std::int32_t pitchPadding);
  std::uint32_t GetLevelCount() override;
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override;
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  HRESULT UnlockRect(std::uint32_t level) override;

  std::vector<std::unique_ptr<RecordingSurface>> levels;

 private:
  std::shared_ptr<RecordingShared> shared_;
};

// Vertex and index buffers alike: bytes kept between locks.
template <typename Interface>
class RecordingBuffer : public Interface {
 public:
  RecordingBuffer(std::shared_ptr<RecordingShared> shared, std::string kind, std::uint32_t length);
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags) override;
  HRESULT Unlock() override;

  std::vector<std::uint8_t> bytes;
  bool locked = false;

 private:
  std::shared_ptr<RecordingShared> shared_;
  std::string kind_;
};
using RecordingVertexBuffer = RecordingBuffer<VertexBuffer>;
using RecordingIndexBuffer = RecordingBuffer<IndexBuffer>;

class RecordingDevice : public Device {
 public:
  RecordingDevice(std::shared_ptr<RecordingShared> shared, Size backBufferSize, PixelFormat format);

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

  // What the calls left behind.
  std::shared_ptr<RecordingSurface> backBuffer;
  std::map<RenderState, std::uint32_t> renderStates;
  std::map<TextureStageState, std::uint32_t> stageStates;  // stage 0
  std::map<TransformType, Matrix> transforms;
  int presents = 0;
  bool inScene = false;  // a begun scene refuses another BeginScene until it is ended

 private:
  std::shared_ptr<RecordingShared> shared_;
};

class RecordingGraphicsSystem : public GraphicsSystem {
 public:
  explicit RecordingGraphicsSystem(std::shared_ptr<RecordingShared> shared);
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) override;
  HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                       std::shared_ptr<Device>& device) override;

 private:
  std::shared_ptr<RecordingShared> shared_;
};

struct RecordingShared {
  CallRecorder recorder;
  RecordingConfig config;
  RecordingDevice* lastDevice = nullptr;  // the device the last CreateDevice made, while it lives
  PresentParameters lastPresentParameters;
};

// Installs the recording system as the graphics system factory for its lifetime.
class RecordingGraphics {
 public:
  RecordingGraphics();
  ~RecordingGraphics();
  RecordingGraphics(const RecordingGraphics&) = delete;
  RecordingGraphics& operator=(const RecordingGraphics&) = delete;

  CallRecorder& recorder() { return shared_->recorder; }
  RecordingConfig& config() { return shared_->config; }
  RecordingDevice* device() { return shared_->lastDevice; }
  const PresentParameters& presentParameters() const { return shared_->lastPresentParameters; }
  // A device made directly, without the factory, for tests that need only its objects.
  std::shared_ptr<RecordingDevice> MakeDevice(Size backBufferSize);

 private:
  std::shared_ptr<RecordingShared> shared_;
};

}  // namespace halvarn::testing

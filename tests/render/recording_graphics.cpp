// The recording graphics system: in-memory objects, a call log and planned failures.
#include "recording_graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace halvarn::testing {

namespace {
// Formats as "0x" and uppercase hex digits, for example 255 gives "0xFF". Sixteen characters hold
// the eight digits, the prefix and the terminator.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// A null rect is logged as "whole". Otherwise the text is left,top-right,bottom, so {1, 2, 30, 40}
// gives "1,2-30,40".
std::string RectText(const Rect* rect) {
  if (!rect) return "whole";
  return std::to_string(rect->left) + "," + std::to_string(rect->top) + "-" + std::to_string(rect->right) + "," +
         std::to_string(rect->bottom);
}

// Unknown, and any value outside the listed enumerators, falls through to "Unknown".
const char* FormatName(PixelFormat format) {
  switch (format) {
    case PixelFormat::X8R8G8B8: return "X8R8G8B8";
    case PixelFormat::A8R8G8B8: return "A8R8G8B8";
    case PixelFormat::A8L8: return "A8L8";
    case PixelFormat::A4R4G4B4: return "A4R4G4B4";
    case PixelFormat::Unknown: break;
  }
  return "Unknown";
}

// Hands out an object whose last reference going away is logged as its release.
template <typename Interface, typename Object>
std::shared_ptr<Interface> Owned(const std::shared_ptr<RecordingShared>& shared, std::string releaseName,
                                 Object* object) {
  // The deleter holds shared, so the recorder outlives every object it logs. The release is
  // recorded before the delete, with the object's pointer and empty arguments.
  return std::shared_ptr<Interface>(object, [shared, releaseName](Interface* released) {
    shared->recorder.Record(releaseName, released, "");
    delete released;
  });
}
}  // namespace

// ---- CallRecorder

HRESULT CallRecorder::Record(std::string name, const void* object, std::string arguments) {
  // Plans are scanned in the order they were added. A matching every-plan decides the result
  // without being used up. A counted plan fires only when its count reaches zero, and is then
  // erased. A counted plan still above zero does not stop the scan, so two counted plans for one
  // name both count down on the same call. Example: after FailCall("Present", 2, X), the first
  // Present goes from 2 to 1 and succeeds, the second fails with X, and the third succeeds. Every
  // call is logged with its result, failures included.
  HRESULT result = S_OK;
  for (auto plan = plans_.begin(); plan != plans_.end(); ++plan) {
    if (plan->name != name) continue;
    if (plan->every) {
      result = plan->result;
      break;
    }
    if (--plan->remaining == 0) {
      result = plan->result;
      plans_.erase(plan);
      break;
    }
  }
  calls_.push_back({std::move(name), object, std::move(arguments), result});
  return result;
}

// nth becomes the remaining count, so nth = 1 fails the very next call of that name.
void CallRecorder::FailCall(const std::string& name, int nth, HRESULT result) {
  plans_.push_back({name, nth, false, result});
}

// An every-plan is never consumed by Record and stays until ClearFailures.
void CallRecorder::FailEveryCall(const std::string& name, HRESULT result) { plans_.push_back({name, 0, true, result}); }

void CallRecorder::ClearFailures() { plans_.clear(); }

// Names come back in call order, one per call, repeats included.
std::vector<std::string> CallRecorder::Names() const {
  std::vector<std::string> names;
  for (const RecordedCall& call : calls_) names.push_back(call.name);
  return names;
}

int CallRecorder::Count(const std::string& name) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&name](const RecordedCall& call) { return call.name == name; }));
}

void CallRecorder::ClearCalls() { calls_.clear(); }

// ---- RecordingSurface

RecordingSurface::RecordingSurface(std::shared_ptr<RecordingShared> shared, std::uint32_t width, std::uint32_t height,
                                   PixelFormat format, std::int32_t pitchPadding)
    : width(width),
      height(height),
      format(format),
      pitch(static_cast<std::int32_t>(width) * BytesPerPixel(format) + pitchPadding),
      bytes(static_cast<std::size_t>(pitch) * height),
      shared_(std::move(shared)) {}

// Under a planned failure, desc is left as it was.
HRESULT RecordingSurface::GetDesc(SurfaceDesc& desc) {
  const HRESULT result = shared_->recorder.Record("Surface::GetDesc", this, "");
  if (Failed(result)) return result;
  desc = {format, width, height};
  return S_OK;
}

// The call is logged with its rect text and flags. The surface is locked only when the recorder
// lets the call through.
HRESULT RecordingSurface::LockRect(LockedRect& lockedRect, const Rect* rect, std::uint32_t flags) {
  const HRESULT result = shared_->recorder.Record("Surface::LockRect", this, RectText(rect) + " flags=" + Hex(flags));
  return Failed(result) ? result : LockArea(lockedRect, rect);
}

HRESULT RecordingSurface::UnlockRect() {
  const HRESULT result = shared_->recorder.Record("Surface::UnlockRect", this, "");
  return Failed(result) ? result : UnlockArea();
}

// A null rect means the whole surface. A second lock while locked is rejected, as are negative
// origins, inverted rects and rects past the edges. An empty rect, with left equal to right, is
// accepted. bits points at the area's top-left pixel, and pitch is the whole surface's pitch,
// padding included.
HRESULT RecordingSurface::LockArea(LockedRect& lockedRect, const Rect* rect) {
  const Rect area = rect ? *rect : Rect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  if (locked || area.left < 0 || area.top < 0 || area.left > area.right || area.top > area.bottom ||
      area.right > static_cast<std::int32_t>(width) || area.bottom > static_cast<std::int32_t>(height)) {
    return E_INVALIDCALL;
  }
  locked = true;
  lockedRect.pitch = pitch;
  lockedRect.bits = Pixel(static_cast<std::uint32_t>(area.left), static_cast<std::uint32_t>(area.top));
  return S_OK;
}

// Unlocking a surface that is not locked returns E_INVALIDCALL.
HRESULT RecordingSurface::UnlockArea() {
  if (!locked) return E_INVALIDCALL;
  locked = false;
  return S_OK;
}

// ---- RecordingTexture

RecordingTexture::RecordingTexture(std::shared_ptr<RecordingShared> shared, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t levelCount, PixelFormat format, std::int32_t pitchPadding)
    : shared_(shared) {
  // The longer edge is halved until it reaches 1, counting one level per halving. For 1920 x 1080
  // that is 1920, 960, … 3, giving 11 levels.
  if (levelCount == 0) {  // the full chain down to 1 x 1
    levelCount = 1;
    for (std::uint32_t edge = std::max(width, height); edge > 1; edge /= 2) ++levelCount;
  }
  // Each level shifts both edges and clamps them to 1, so level 9 of 1920 x 1080 is 3 x 2 and
  // level 10 is 1 x 1. shared is copied here rather than moved because each level needs it.
  for (std::uint32_t level = 0; level < levelCount; ++level) {
    levels.push_back(std::make_unique<RecordingSurface>(shared, std::max(1u, width >> level),
                                                        std::max(1u, height >> level), format, pitchPadding));
  }
}

std::uint32_t RecordingTexture::GetLevelCount() { return static_cast<std::uint32_t>(levels.size()); }

// Not logged, and planned failures do not apply. A level past the chain is invalid.
HRESULT RecordingTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) {
  if (level >= levels.size()) return E_INVALIDCALL;
  const RecordingSurface& surface = *levels[level];
  desc = {surface.format, surface.width, surface.height};
  return S_OK;
}

// The call is logged before the level is checked, so an out-of-range level still shows in the log.
HRESULT RecordingTexture::LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  const HRESULT result = shared_->recorder.Record(
      "Texture::LockRect", this, std::to_string(level) + " " + RectText(rect) + " flags=" + Hex(flags));
  if (Failed(result)) return result;
  return level < levels.size() ? levels[level]->LockArea(locked, rect) : E_INVALIDCALL;
}

HRESULT RecordingTexture::UnlockRect(std::uint32_t level) {
  const HRESULT result = shared_->recorder.Record("Texture::UnlockRect", this, std::to_string(level));
  if (Failed(result)) return result;
  return level < levels.size() ? levels[level]->UnlockArea() : E_INVALIDCALL;
}

// ---- RecordingBuffer

template <typename Interface>
RecordingBuffer<Interface>::RecordingBuffer(std::shared_ptr<RecordingShared> shared, std::string kind,
                                            std::uint32_t length)
    : bytes(length), shared_(std::move(shared)), kind_(std::move(kind)) {}

// A size of 0 means from offset to the end. For a 64-byte buffer, Lock(16, 0) locks 48 bytes at
// bytes + 16. An offset past the end gives size 0, which the bounds check then rejects. A second
// Lock before Unlock is also rejected.
template <typename Interface>
HRESULT RecordingBuffer<Interface>::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                                         std::uint32_t flags) {
  const HRESULT result = shared_->recorder.Record(
      kind_ + "::Lock", this, std::to_string(offset) + " " + std::to_string(size) + " flags=" + Hex(flags));
  if (Failed(result)) return result;
  if (size == 0) size = static_cast<std::uint32_t>(bytes.size()) - std::min<std::uint32_t>(offset, bytes.size());
  if (locked || offset + size > bytes.size()) return E_INVALIDCALL;
  locked = true;
  *data = bytes.data() + offset;
  return S_OK;
}

// Logged first. Only then is it rejected when nothing is locked.
template <typename Interface>
HRESULT RecordingBuffer<Interface>::Unlock() {
  const HRESULT result = shared_->recorder.Record(kind_ + "::Unlock", this, "");
  if (Failed(result)) return result;
  if (!locked) return E_INVALIDCALL;
  locked = false;
  return S_OK;
}

// Instantiated here so that the member definitions in this file exist for both buffer interfaces.
template class RecordingBuffer<VertexBuffer>;
template class RecordingBuffer<IndexBuffer>;

// ---- RecordingDevice

RecordingDevice::RecordingDevice(std::shared_ptr<RecordingShared> shared, Size backBufferSize, PixelFormat format)
    : backBuffer(std::make_shared<RecordingSurface>(shared, static_cast<std::uint32_t>(backBufferSize.width),
                                                    static_cast<std::uint32_t>(backBufferSize.height), format, 0)),
      shared_(std::move(shared)) {}

// Only logged. It returns whatever result is planned.
HRESULT RecordingDevice::TestCooperativeLevel() { return shared_->recorder.Record("TestCooperativeLevel", this, ""); }
// A nested BeginScene is logged but rejected. inScene changes only after a successful log.
HRESULT RecordingDevice::BeginScene() {
  const HRESULT result = shared_->recorder.Record("BeginScene", this, "");
  if (Failed(result)) return result;
  if (inScene) return E_INVALIDCALL;
  inScene = true;
  return result;
}

HRESULT RecordingDevice::EndScene() {
  const HRESULT result = shared_->recorder.Record("EndScene", this, "");
  if (Failed(result)) return result;
  if (!inScene) return E_INVALIDCALL;
  inScene = false;
  return result;
}

// presents counts only calls whose planned result succeeds. No scene check is made.
HRESULT RecordingDevice::Present() {
  const HRESULT result = shared_->recorder.Record("Present", this, "");
  if (Succeeded(result)) ++presents;
  return result;
}

// Logged against the back buffer itself. The deleter holds the back buffer, so it stays alive
// while any handed-out reference does. The deleter logs a release but never deletes, since the
// device keeps its own reference.
HRESULT RecordingDevice::GetRenderTarget(std::shared_ptr<Surface>& target) {
  const HRESULT result = shared_->recorder.Record("GetRenderTarget", backBuffer.get(), "");
  if (Failed(result)) return result;
  // Each reference handed out is released on its own, as the caller lets it go.
  target = std::shared_ptr<Surface>(backBuffer.get(), [shared = shared_, keep = backBuffer](Surface* released) {
    shared->recorder.Record("Surface::Release", released, "");
  });
  return S_OK;
}

// Logged with a null object because none exists yet. Checks come after logging: zero size, or a
// format with no bytes per pixel, is invalid. The surface takes the configured pitch padding.
HRESULT RecordingDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                            std::shared_ptr<Surface>& surface) {
  const HRESULT result = shared_->recorder.Record(
      "CreateImageSurface", nullptr, std::to_string(width) + "x" + std::to_string(height) + " " + FormatName(format));
  if (Failed(result)) return result;
  if (width == 0 || height == 0 || BytesPerPixel(format) == 0) return E_INVALIDCALL;
  surface = Owned<Surface>(shared_, "Surface::Release",
                           new RecordingSurface(shared_, width, height, format, shared_->config.pitchPadding));
  return S_OK;
}

// A count of 0 copies the whole source once, and only the first rect's text is logged. Both
// surfaces must be recording surfaces of one format, neither of them locked. Null
// destinationPoints keeps each rect at its own position. Rects are checked and copied one by one,
// so rects before a bad one are already copied when E_INVALIDCALL returns. Rows are copied singly
// because the two pitches can differ by their padding. Example: {2, 3, 6, 5} copies 4 x 2 pixels
// to (2, 3).
HRESULT RecordingDevice::CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                                   const Point* destinationPoints) {
  std::string arguments = "count=" + std::to_string(count);
  if (count) arguments.append(" ").append(RectText(sourceRects));
  const HRESULT result = shared_->recorder.Record("CopyRects", source, arguments);
  if (Failed(result)) return result;
  auto* from = dynamic_cast<RecordingSurface*>(source);
  auto* to = dynamic_cast<RecordingSurface*>(destination);
  if (!from || !to || from->format != to->format || from->locked || to->locked) return E_INVALIDCALL;
  const Rect whole{0, 0, static_cast<std::int32_t>(from->width), static_cast<std::int32_t>(from->height)};
  const std::uint32_t rects = count == 0 ? 1 : count;
  for (std::uint32_t i = 0; i < rects; ++i) {
    const Rect rect = count == 0 ? whole : sourceRects[i];
    const Point at = destinationPoints ? destinationPoints[i] : Point{rect.left, rect.top};
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t height = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || width < 0 || height < 0 || rect.right > whole.right ||
        rect.bottom > whole.bottom || at.x < 0 || at.y < 0 || at.x + width > static_cast<std::int32_t>(to->width) ||
        at.y + height > static_cast<std::int32_t>(to->height)) {
      return E_INVALIDCALL;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * BytesPerPixel(from->format);
    for (std::int32_t y = 0; y < height; ++y) {
      std::memcpy(to->Pixel(static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y + y)),
                  from->Pixel(static_cast<std::uint32_t>(rect.left), static_cast<std::uint32_t>(rect.top + y)),
                  rowBytes);
    }
  }
  return S_OK;
}

// A refused format returns E_NOTAVAILABLE before the size check, so a refused format at zero size
// still reports not available. levels is passed through, and 0 there builds the full chain.
HRESULT RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                       std::uint32_t usage, PixelFormat format, Pool pool,
                                       std::shared_ptr<Texture>& texture) {
  const HRESULT result = shared_->recorder.Record(
      "CreateTexture", nullptr,
      std::to_string(width) + "x" + std::to_string(height) + " levels=" + std::to_string(levels) +
          " usage=" + Hex(usage) + " " + FormatName(format) + " pool=" + std::to_string(static_cast<int>(pool)));
  if (Failed(result)) return result;
  if (shared_->config.refusedTextureFormats.count(format)) return E_NOTAVAILABLE;
  if (width == 0 || height == 0 || BytesPerPixel(format) == 0) return E_INVALIDCALL;
  texture = Owned<Texture>(shared_, "Texture::Release",
                           new RecordingTexture(shared_, width, height, levels, format, shared_->config.pitchPadding));
  return S_OK;
}

// No checks after logging: any length, 0 included, makes a buffer.
HRESULT RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                            std::shared_ptr<VertexBuffer>& buffer) {
  const HRESULT result = shared_->recorder.Record(
      "CreateVertexBuffer", nullptr,
      std::to_string(length) + " usage=" + Hex(usage) + " fvf=" + Hex(fvf) + " pool=" +
          std::to_string(static_cast<int>(pool)));
  if (Failed(result)) return result;
  buffer = Owned<VertexBuffer>(shared_, "VertexBuffer::Release",
                               new RecordingVertexBuffer(shared_, "VertexBuffer", length));
  return S_OK;
}

// Like the vertex buffer: logged, then made with no checks.
HRESULT RecordingDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                                           std::shared_ptr<IndexBuffer>& buffer) {
  const HRESULT result = shared_->recorder.Record(
      "CreateIndexBuffer", nullptr,
      std::to_string(length) + " usage=" + Hex(usage) + " pool=" + std::to_string(static_cast<int>(pool)));
  if (Failed(result)) return result;
  buffer = Owned<IndexBuffer>(shared_, "IndexBuffer::Release", new RecordingIndexBuffer(shared_, "IndexBuffer", length));
  return S_OK;
}

// renderStates keeps the last value whose call succeeded.
HRESULT RecordingDevice::SetRenderState(RenderState state, std::uint32_t value) {
  const HRESULT result = shared_->recorder.Record(
      "SetRenderState", nullptr, std::to_string(static_cast<int>(state)) + " " + std::to_string(value));
  if (Succeeded(result)) renderStates[state] = value;
  return result;
}

// Only stage 0 is kept in stageStates. Other stages are only logged.
HRESULT RecordingDevice::SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) {
  const HRESULT result = shared_->recorder.Record(
      "SetTextureStageState", nullptr,
      std::to_string(stage) + " " + std::to_string(static_cast<int>(type)) + " " + std::to_string(value));
  if (Succeeded(result) && stage == 0) stageStates[type] = value;
  return result;
}

// The matrix is not logged, only kept when the call succeeds.
HRESULT RecordingDevice::SetTransform(TransformType type, const Matrix& matrix) {
  const HRESULT result = shared_->recorder.Record("SetTransform", nullptr, std::to_string(static_cast<int>(type)));
  if (Succeeded(result)) transforms[type] = matrix;
  return result;
}

// Only logged. No texture binding is kept.
HRESULT RecordingDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  return shared_->recorder.Record("SetTexture", texture, std::to_string(stage));
}

HRESULT RecordingDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  return shared_->recorder.Record("SetStreamSource", buffer, std::to_string(stream) + " " + std::to_string(stride));
}

HRESULT RecordingDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  return shared_->recorder.Record("SetIndices", buffer, std::to_string(baseVertexIndex));
}

HRESULT RecordingDevice::SetVertexShader(std::uint32_t fvf) {
  return shared_->recorder.Record("SetVertexShader", nullptr, Hex(fvf));
}

HRESULT RecordingDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  return shared_->recorder.Record("DrawPrimitive", nullptr,
                                  std::to_string(static_cast<int>(type)) + " " + std::to_string(startVertex) + " " +
                                      std::to_string(primitiveCount));
}

HRESULT RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                                              std::uint32_t startIndex, std::uint32_t primitiveCount) {
  return shared_->recorder.Record("DrawIndexedPrimitive", nullptr,
                                  std::to_string(static_cast<int>(type)) + " " + std::to_string(minIndex) + " " +
                                      std::to_string(vertexCount) + " " + std::to_string(startIndex) + " " +
                                      std::to_string(primitiveCount));
}

// ---- RecordingGraphicsSystem

RecordingGraphicsSystem::RecordingGraphicsSystem(std::shared_ptr<RecordingShared> shared) : shared_(std::move(shared)) {}

// The mode is fixed at 1920 x 1080 and 60, with the configured display format.
HRESULT RecordingGraphicsSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) {
  const HRESULT result = shared_->recorder.Record("GetAdapterDisplayMode", nullptr, std::to_string(adapter));
  if (Failed(result)) return result;
  mode = {1920, 1080, 60, shared_->config.displayFormat};
  return S_OK;
}

HRESULT RecordingGraphicsSystem::CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow,
                                              const PresentParameters& parameters, std::shared_ptr<Device>& device) {
  // The focus window is logged as the object.
  const HRESULT result = shared_->recorder.Record("CreateDevice", focusWindow, std::to_string(adapter));
  if (Failed(result)) return result;
  shared_->lastPresentParameters = parameters;
  // The configured size wins when both its edges are non-zero. Otherwise the window's client size
  // is read, so focusWindow must then be non-null.
  Size size = shared_->config.renderTargetSize;
  if (size.width == 0 || size.height == 0) size = focusWindow->ClientSize();
  auto* made = new RecordingDevice(shared_, size, parameters.backBufferFormat);
  shared_->lastDevice = made;
  // The deleter clears lastDevice only while it still points at this device, so releasing an older
  // device leaves a newer one recorded.
  device = std::shared_ptr<Device>(made, [shared = shared_](Device* released) {
    shared->recorder.Record("Device::Release", released, "");
    if (shared->lastDevice == released) shared->lastDevice = nullptr;
    delete released;
  });
  return S_OK;
}

// ---- RecordingGraphics

RecordingGraphics::RecordingGraphics() : shared_(std::make_shared<RecordingShared>()) {
  // The factory holds shared, so each system it makes keeps the state alive. With noSystem set, it
  // returns null instead of a system.
  SetGraphicsSystemFactory([shared = shared_]() -> std::unique_ptr<GraphicsSystem> {
    if (shared->config.noSystem) return nullptr;
    return std::make_unique<RecordingGraphicsSystem>(shared);
  });
}

// Removes the factory so that later code does not reach this object's state through it.
RecordingGraphics::~RecordingGraphics() { SetGraphicsSystemFactory(nullptr); }

// This device is made outside CreateDevice. It is not logged, never becomes lastDevice, and uses
// the configured display format.
std::shared_ptr<RecordingDevice> RecordingGraphics::MakeDevice(Size backBufferSize) {
  return std::make_shared<RecordingDevice>(shared_, backBufferSize, shared_->config.displayFormat);
}

}  // namespace halvarn::testing

// The software device: creation, frame control, presenting, resources and state.
#include "render/soft/soft_device.h"

#include <atomic>

namespace halvarn {

namespace {
std::uint64_t NextDeviceId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

SoftDevice::SoftDevice(SoftRenderWindow* window, unsigned threads)
    : id_(NextDeviceId()), window_(window), pool_(threads) {}

HRESULT SoftDevice::Create(SoftRenderWindow* window, Size backBufferSize, const SoftGraphicsOptions& options,
                           std::shared_ptr<Device>& device) {
  if (backBufferSize.width <= 0 || backBufferSize.height <= 0 ||
      backBufferSize.width > static_cast<std::int32_t>(kMaxPixelSide) ||
      backBufferSize.height > static_cast<std::int32_t>(kMaxPixelSide)) {
    return E_INVALIDCALL;
  }
  auto created = std::make_shared<SoftDevice>(window, options.threads);
  created->refusedTextureFormats_ = options.refusedTextureFormats;
  created->backBuffer_ = SoftBackBuffer::Create(backBufferSize);
  if (!created->backBuffer_) return E_OUTOFMEMORY;
  created->commands_ = std::make_unique<SoftCommandQueue>(created->pool_, created->backBuffer_->Pixels());
  device = std::move(created);
  return S_OK;
}

HRESULT SoftDevice::TestCooperativeLevel() { return S_OK; }

// What a scene that was never presented (a frame a failure ended) left recorded runs here, so
// that work does not pile up from frame to frame.
HRESULT SoftDevice::BeginScene() {
  if (!inScene_) commands_->RunAll();
  return BeginSceneState();
}

// The scene runs at Present, so that its last pass can write the window's buffer.
HRESULT SoftDevice::EndScene() { return EndSceneState(); }

HRESULT SoftDevice::Present() {
  if (inScene_) return E_INVALIDCALL;
  if (!window_) {
    commands_->RunAll();
    return S_OK;
  }
  PixelStore& pixels = backBuffer_->Pixels();
  const FramePixels frame{pixels.PixelAt(0, 0), pixels.Pitch(),
                          {static_cast<std::int32_t>(pixels.Desc().width), static_cast<std::int32_t>(pixels.Desc().height)}};
  const WritableFrame shown = window_->BeginFrame(frame.size);
  if (!shown.bits) {
    commands_->RunAll();
    return window_->ShowFrame(frame) ? S_OK : E_FAIL;
  }
  commands_->RunAll(&shown);
  return window_->ShowWrittenFrame(frame) ? S_OK : E_FAIL;
}

HRESULT SoftDevice::GetRenderTarget(std::shared_ptr<Surface>& target) {
  target = backBuffer_;
  return S_OK;
}

HRESULT SoftDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                       std::shared_ptr<Surface>& surface) {
  return ImageSurface::Create(width, height, format, std::make_unique<SoftPendingReads>(), surface, PixelAdoption::Taken);
}

HRESULT SoftDevice::CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                              const Point* destinationPoints) {
  ImageSurface* fromImage = nullptr;
  ImageSurface* toImage = nullptr;
  const HRESULT hr =
      CheckCopyRects(*backBuffer_, source, sourceRects, count, destination, destinationPoints, fromImage, toImage, copies_);
  if (Failed(hr)) return hr;
  if (!toImage) {
    for (const SurfaceCopy& copy : copies_) commands_->RecordCopy(*fromImage, copy);
    return S_OK;
  }
  // A read-back needs only the bands it reads; an image a recorded copy reads keeps its
  // pixels until that copy has run.
  if (!fromImage) {
    for (const SurfaceCopy& copy : copies_) commands_->RunRows(copy.from.top, copy.from.bottom);
  }
  PixelStore& to = toImage->PixelsToOverwrite();
  const PixelStore& from = fromImage ? fromImage->Pixels() : backBuffer_->Pixels();
  const auto allRows = static_cast<std::int32_t>(to.Desc().height);
  for (const SurfaceCopy& copy : copies_) CopySurfaceRows(from, to, copy, 0, allRows);
  return S_OK;
}

// Usage and pool mean nothing here: every resource lives in processor memory.
HRESULT SoftDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                                  PixelFormat format, Pool, std::shared_ptr<Texture>& texture) {
  if (refusedTextureFormats_.contains(format)) return E_NOTAVAILABLE;
  return SoftTexture::Create(id_, width, height, levels, format, texture);
}

HRESULT SoftDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, Pool,
                                       std::shared_ptr<VertexBuffer>& buffer) {
  return SoftVertexBuffer::Create(id_, length, buffer);
}

HRESULT SoftDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t, Pool, std::shared_ptr<IndexBuffer>& buffer) {
  return SoftIndexBuffer::Create(id_, length, buffer);
}

// The device holds on to what is set, as a reference, until something else is set.
HRESULT SoftDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  auto* soft = dynamic_cast<SoftTexture*>(texture);
  const HRESULT hr = CheckTextureArguments(stage, texture != nullptr, soft && soft->Owner() == id_);
  if (Failed(hr)) return hr;
  texture_ = soft ? soft->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT SoftDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  auto* soft = dynamic_cast<SoftVertexBuffer*>(buffer);
  const HRESULT hr = SetStreamArguments(stream, buffer != nullptr, soft && soft->Store().Owner() == id_, stride);
  if (Failed(hr)) return hr;
  stream_ = soft ? soft->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT SoftDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  auto* soft = dynamic_cast<SoftIndexBuffer*>(buffer);
  const HRESULT hr = SetIndexArguments(buffer != nullptr, soft && soft->Store().Owner() == id_, baseVertexIndex);
  if (Failed(hr)) return hr;
  indices_ = soft ? soft->shared_from_this() : nullptr;
  return S_OK;
}

HRESULT SoftDevice::SetVertexShader(std::uint32_t fvf) { return SetVertexLayout(fvf); }

}  // namespace halvarn

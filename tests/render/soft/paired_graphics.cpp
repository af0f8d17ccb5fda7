// The paired graphics system: calls to both devices, locks mirrored from the first to the second.
#include "paired_graphics.h"

#include <algorithm>
#include <cstring>

namespace halvarn::testing {

namespace {

// The rows a lock of that rectangle covers, from the first device's lock to the second's.
void CopyLockedRows(const LockedRect& from, const LockedRect& to, std::size_t rowBytes, std::uint32_t rows) {
  // Each side is stepped by its own pitch, so the two devices may pad their rows differently; only
  // rowBytes of each row are copied, and the second device's bytes are overwritten with the
  // first's.
  for (std::uint32_t y = 0; y < rows; ++y) {
    std::memcpy(to.bits + static_cast<std::ptrdiff_t>(y) * to.pitch, from.bits + static_cast<std::ptrdiff_t>(y) * from.pitch,
                rowBytes);
  }
}

// One locked area of a pair: its size, both locks, and whether it is written.
struct PairedLock {
  // first is the lock the caller writes through; second only receives first's bytes when the lock
  // ends.
  LockedRect first, second;
  std::size_t rowBytes = 0;
  std::uint32_t rows = 0;
  bool writable = false;

  // The area is the given rectangle, or the whole surface when rect is null: a 2 × 2 rectangle
  // such as {6, 4, 8, 6} in a 4-byte format gives rowBytes 8 and rows 2.
  void Begin(const SurfaceDesc& desc, const Rect* rect, std::uint32_t flags) {
    const Rect area = rect ? *rect
                           : Rect{0, 0, static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
    rowBytes = static_cast<std::size_t>(area.right - area.left) * BytesPerPixel(desc.format);
    rows = static_cast<std::uint32_t>(area.bottom - area.top);
    // Read-only locks are never mirrored, since the caller wrote nothing through them.
    writable = (flags & kLockReadOnly) == 0;
  }
  void Mirror() const {
    // Must run while both locks are still held, before either side is unlocked, as it copies
    // through their bits pointers.
    if (writable) CopyLockedRows(first, second, rowBytes, rows);
  }
};

class PairedSurface : public Surface {
 public:
  PairedSurface(std::shared_ptr<Surface> first, std::shared_ptr<Surface> second)
      : first(std::move(first)), second(std::move(second)) {}
  HRESULT GetDesc(SurfaceDesc& desc) override { return first->GetDesc(desc); }
  // The description is taken from the first surface, and the second is locked with the same
  // rectangle and flags; if that fails, the first is unlocked again so neither stays locked, and
  // E_FAIL replaces the second's result.
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    SurfaceDesc desc;
    first->GetDesc(desc);
    const HRESULT hr = first->LockRect(lock_.first, rect, flags);
    if (Failed(hr)) return hr;
    if (Failed(second->LockRect(lock_.second, rect, flags))) {
      first->UnlockRect();
      return E_FAIL;
    }
    // Recorded only once both locks are held, so a failed lock leaves the previous lock's record
    // as it was.
    lock_.Begin(desc, rect, flags);
    // The caller sees only the first device's bytes.
    locked = lock_.first;
    return S_OK;
  }
  HRESULT UnlockRect() override {
    // Mirroring precedes both unlocks; the second's unlock result is dropped and the first's
    // returned.
    lock_.Mirror();
    second->UnlockRect();
    return first->UnlockRect();
  }
  std::shared_ptr<Surface> first, second;

 private:
  // One record per surface: a second LockRect before UnlockRect replaces it.
  PairedLock lock_;
};

class PairedTexture : public Texture {
 public:
  PairedTexture(std::shared_ptr<Texture> first, std::shared_ptr<Texture> second)
      : first(std::move(first)), second(std::move(second)), locks_(this->first->GetLevelCount()) {}
  std::uint32_t GetLevelCount() override { return first->GetLevelCount(); }
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override { return first->GetLevelDesc(level, desc); }
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    SurfaceDesc desc;
    const HRESULT described = first->GetLevelDesc(level, desc);
    // A failed level description returns before locks_ is indexed.
    if (Failed(described)) return described;
    PairedLock& lock = locks_[level];
    const HRESULT hr = first->LockRect(level, lock.first, rect, flags);
    if (Failed(hr)) return hr;
    if (Failed(second->LockRect(level, lock.second, rect, flags))) {
      first->UnlockRect(level);
      return E_FAIL;
    }
    lock.Begin(desc, rect, flags);
    locked = lock.first;
    return S_OK;
  }
  HRESULT UnlockRect(std::uint32_t level) override {
    // A level with no record passes straight to the first texture and nothing is mirrored.
    if (level >= locks_.size()) return first->UnlockRect(level);
    locks_[level].Mirror();
    second->UnlockRect(level);
    return first->UnlockRect(level);
  }
  std::shared_ptr<Texture> first, second;

 private:
  std::vector<PairedLock> locks_;
};

template <class Interface>
class PairedBuffer : public Interface {
 public:
  PairedBuffer(std::shared_ptr<Interface> first, std::shared_ptr<Interface> second, std::uint32_t length)
      : first(std::move(first)), second(std::move(second)), length_(length) {}
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags) override {
    const HRESULT hr = first->Lock(offset, size, &firstBytes_, flags);
    if (Failed(hr)) return hr;
    if (Failed(second->Lock(offset, size, &secondBytes_, flags))) {
      first->Unlock();
      return E_FAIL;
    }
    // A size of 0 locks the rest of the buffer from offset: a buffer of length 60 locked at offset
    // 0 with size 0 mirrors all 60 bytes on Unlock.
    lockedBytes_ = size != 0 ? size : length_ - offset;
    *data = firstBytes_;
    return S_OK;
  }
  HRESULT Unlock() override {
    // The whole locked span is copied from the first buffer's bytes to the second's, whatever the
    // lock flags were, before either is unlocked.
    std::memcpy(secondBytes_, firstBytes_, lockedBytes_);
    second->Unlock();
    return first->Unlock();
  }
  std::shared_ptr<Interface> first, second;

 private:
  std::uint32_t length_;
  // Both mapped pointers are kept from Lock to Unlock, where the bytes are copied between them.
  std::uint8_t* firstBytes_ = nullptr;
  std::uint8_t* secondBytes_ = nullptr;
  std::uint32_t lockedBytes_ = 0;
};

template <class Paired, class Interface>
std::pair<Interface*, Interface*> Split(Interface* object) {
  // Objects not made by this pairing, null included, reach both devices as the same pointer;
  // paired ones are split into each device's own half.
  auto* paired = dynamic_cast<Paired*>(object);
  if (!paired) return {object, object};
  return {paired->first.get(), paired->second.get()};
}

// Makes a resource on both devices with create(device, made); the pair's result is the first
// device's, or E_FAIL when only the second fails.
template <class Resource, class Create>
HRESULT CreateOnBoth(Device& firstDevice, Device& secondDevice, Create create, std::shared_ptr<Resource>& first,
                     std::shared_ptr<Resource>& second) {
  // The second resource is created only when the first succeeds; if the second fails, the first
  // one made is left in first and the caller drops it.
  const HRESULT hr = create(firstDevice, first);
  if (Failed(hr) || Failed(create(secondDevice, second))) return Failed(hr) ? hr : E_FAIL;
  return S_OK;
}

}  // namespace

// Here and in the scene, state, copy and draw calls below, the second device is called first and
// its result ignored; the pair's answer is the first device's.
HRESULT PairedDevice::TestCooperativeLevel() {
  second_->TestCooperativeLevel();
  return first_->TestCooperativeLevel();
}
HRESULT PairedDevice::BeginScene() {
  second_->BeginScene();
  return first_->BeginScene();
}
HRESULT PairedDevice::EndScene() {
  second_->EndScene();
  return first_->EndScene();
}
HRESULT PairedDevice::Present() {
  second_->Present();
  return first_->Present();
}

// Each call wraps freshly fetched targets in a new PairedSurface, so two wrappers of the same back
// buffer keep separate lock records.
HRESULT PairedDevice::GetRenderTarget(std::shared_ptr<Surface>& target) {
  std::shared_ptr<Surface> first, second;
  const HRESULT hr = CreateOnBoth(
      *first_, *second_, [&](Device& device, std::shared_ptr<Surface>& made) { return device.GetRenderTarget(made); },
      first, second);
  if (Failed(hr)) return hr;
  target = std::make_shared<PairedSurface>(first, second);
  return S_OK;
}

HRESULT PairedDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                         std::shared_ptr<Surface>& surface) {
  std::shared_ptr<Surface> first, second;
  const auto create = [&](Device& device, std::shared_ptr<Surface>& made) {
    return device.CreateImageSurface(width, height, format, made);
  };
  const HRESULT hr = CreateOnBoth(*first_, *second_, create, first, second);
  if (Failed(hr)) return hr;
  surface = std::make_shared<PairedSurface>(first, second);
  return S_OK;
}

HRESULT PairedDevice::CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                                const Point* destinationPoints) {
  // Both halves get the same rectangles and points, so the copy lands in the same place on each
  // device.
  const auto [sourceFirst, sourceSecond] = Split<PairedSurface>(source);
  const auto [destinationFirst, destinationSecond] = Split<PairedSurface>(destination);
  second_->CopyRects(sourceSecond, sourceRects, count, destinationSecond, destinationPoints);
  return first_->CopyRects(sourceFirst, sourceRects, count, destinationFirst, destinationPoints);
}

HRESULT PairedDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                    PixelFormat format, Pool pool, std::shared_ptr<Texture>& texture) {
  std::shared_ptr<Texture> first, second;
  const auto create = [&](Device& device, std::shared_ptr<Texture>& made) {
    return device.CreateTexture(width, height, levels, usage, format, pool, made);
  };
  const HRESULT hr = CreateOnBoth(*first_, *second_, create, first, second);
  if (Failed(hr)) return hr;
  texture = std::make_shared<PairedTexture>(first, second);
  return S_OK;
}

HRESULT PairedDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                         std::shared_ptr<VertexBuffer>& buffer) {
  std::shared_ptr<VertexBuffer> first, second;
  const auto create = [&](Device& device, std::shared_ptr<VertexBuffer>& made) {
    return device.CreateVertexBuffer(length, usage, fvf, pool, made);
  };
  const HRESULT hr = CreateOnBoth(*first_, *second_, create, first, second);
  if (Failed(hr)) return hr;
  // The length lets the buffer work out how many bytes a size-0 lock mirrors.
  buffer = std::make_shared<PairedBuffer<VertexBuffer>>(first, second, length);
  return S_OK;
}

HRESULT PairedDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                                        std::shared_ptr<IndexBuffer>& buffer) {
  std::shared_ptr<IndexBuffer> first, second;
  const auto create = [&](Device& device, std::shared_ptr<IndexBuffer>& made) {
    return device.CreateIndexBuffer(length, usage, pool, made);
  };
  const HRESULT hr = CreateOnBoth(*first_, *second_, create, first, second);
  if (Failed(hr)) return hr;
  buffer = std::make_shared<PairedBuffer<IndexBuffer>>(first, second, length);
  return S_OK;
}

HRESULT PairedDevice::SetRenderState(RenderState state, std::uint32_t value) {
  second_->SetRenderState(state, value);
  return first_->SetRenderState(state, value);
}
HRESULT PairedDevice::SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) {
  second_->SetTextureStageState(stage, type, value);
  return first_->SetTextureStageState(stage, type, value);
}
HRESULT PairedDevice::SetTransform(TransformType type, const Matrix& matrix) {
  second_->SetTransform(type, matrix);
  return first_->SetTransform(type, matrix);
}
HRESULT PairedDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  // A texture from elsewhere, or null to unbind, goes to both devices unchanged.
  const auto [first, second] = Split<PairedTexture>(texture);
  second_->SetTexture(stage, second);
  return first_->SetTexture(stage, first);
}
HRESULT PairedDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  const auto [first, second] = Split<PairedBuffer<VertexBuffer>>(buffer);
  second_->SetStreamSource(stream, second, stride);
  return first_->SetStreamSource(stream, first, stride);
}
HRESULT PairedDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  const auto [first, second] = Split<PairedBuffer<IndexBuffer>>(buffer);
  second_->SetIndices(second, baseVertexIndex);
  return first_->SetIndices(first, baseVertexIndex);
}
HRESULT PairedDevice::SetVertexShader(std::uint32_t fvf) {
  second_->SetVertexShader(fvf);
  return first_->SetVertexShader(fvf);
}
HRESULT PairedDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  second_->DrawPrimitive(type, startVertex, primitiveCount);
  return first_->DrawPrimitive(type, startVertex, primitiveCount);
}
HRESULT PairedDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                                           std::uint32_t startIndex, std::uint32_t primitiveCount) {
  second_->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
  return first_->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
}

// The display mode is the first system's; the second is not asked.
HRESULT PairedGraphicsSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) {
  return first_->GetAdapterDisplayMode(adapter, mode);
}

HRESULT PairedGraphicsSystem::CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow,
                                           const PresentParameters& parameters, std::shared_ptr<Device>& device) {
  std::shared_ptr<Device> first, second;
  const HRESULT hr = first_->CreateDevice(adapter, focusWindow, parameters, first);
  if (Failed(hr)) return hr;
  // The second device is made only after the first succeeds, from the same window and parameters;
  // its failure is returned as it stands rather than as E_FAIL, and the first device made is
  // dropped.
  const HRESULT secondHr = second_->CreateDevice(adapter, focusWindow, parameters, second);
  if (Failed(secondHr)) return secondHr;
  device = std::make_shared<PairedDevice>(first, second);
  return S_OK;
}

}  // namespace halvarn::testing

// In-memory surfaces, textures and a device for the picture loader tests, with failures on demand.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/graphics.h"

namespace halvarn::test {

// Filler of every byte the loader has not written.
inline constexpr std::uint8_t kUntouched = 0xA5;

// A surface whose rows may be longer than its pixels (pitch in bytes, 0 for tight rows).
class MemorySurface : public Surface {
 public:
  // pitch_ is declared before bytes, so it is set first and the buffer can be sized from it. With
  // a 4-byte format, width 3 and pitch 0 give 12-byte rows, while pitch 17 leaves 5 bytes at the
  // end of each row at kUntouched for tests to check.
  MemorySurface(std::uint32_t width, std::uint32_t height, PixelFormat format, std::int32_t pitch = 0)
      : desc_{format, width, height},
        pitch_(pitch != 0 ? pitch : std::int32_t(width) * BytesPerPixel(format)),
        bytes(std::size_t(pitch_) * height, kUntouched) {}

  HRESULT GetDesc(SurfaceDesc& desc) override {
    desc = desc_;
    return S_OK;
  }
  // A set lockResult is returned before any counter moves, so locks counts only successful locks.
  // The rect and flags do not change what is returned: locked always starts at the first byte of
  // the whole buffer. wholeLocks adds one only for a null rect with zero flags.
  HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    if (Failed(lockResult)) return lockResult;
    wholeLocks += rect == nullptr && flags == 0;
    ++locks;
    locked.pitch = pitch_;
    locked.bits = bytes.data();
    return S_OK;
  }
  // Counts every call, whether or not a lock succeeded, so tests can compare unlocks with locks to
  // see that each lock was released.
  HRESULT UnlockRect() override {
    ++unlocks;
    return S_OK;
  }

  std::int32_t Pitch() const { return pitch_; }
  // Addresses through the pitch, not the width: with pitch 17 and 4 bytes per pixel, pixel (2, 1)
  // starts at byte 17 + 8 = 25.
  const std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) const {
    return bytes.data() + std::size_t(y) * pitch_ + std::size_t(x) * BytesPerPixel(desc_.format);
  }

 private:
  SurfaceDesc desc_;
  std::int32_t pitch_;

 public:
  std::vector<std::uint8_t> bytes;
  HRESULT lockResult = S_OK;
  int locks = 0, unlocks = 0, wholeLocks = 0;
};

// Levels halve down to 1 x 1, as a full chain does.
class MemoryTexture : public Texture {
 public:
  // Each side is halved with integer division and held at 1, so the longer side keeps shrinking
  // after the shorter stops: 5 x 3 gives levels 5 x 3, 2 x 1 and 1 x 1. A side of 0 becomes 1 on
  // the second level.
  MemoryTexture(std::uint32_t width, std::uint32_t height, PixelFormat format) {
    for (;;) {
      levels.push_back(std::make_unique<MemorySurface>(width, height, format));
      if (width == 1 && height == 1) break;
      width = std::max(1u, width / 2);
      height = std::max(1u, height / 2);
    }
  }
  std::uint32_t GetLevelCount() override { return std::uint32_t(levels.size()); }
  // A level past the chain gives E_INVALIDCALL instead of indexing levels.
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override {
    return level < levels.size() ? levels[level]->GetDesc(desc) : E_INVALIDCALL;
  }
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override {
    return level < levels.size() ? levels[level]->LockRect(locked, rect, flags) : E_INVALIDCALL;
  }
  HRESULT UnlockRect(std::uint32_t level) override {
    return level < levels.size() ? levels[level]->UnlockRect() : E_INVALIDCALL;
  }

  std::vector<std::unique_ptr<MemorySurface>> levels;
};

// Only CreateTexture works; it records its arguments and keeps the texture it made.
class MemoryDevice : public Device {
 public:
  // The levels, usage and pool are stored before createResult is checked, so a refused call still
  // shows what was asked, and texture is left alone on failure. The texture made always has the
  // full chain down to 1 x 1, whatever levels asks for.
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        PixelFormat format, Pool pool, std::shared_ptr<Texture>& texture) override {
    ++createCalls;
    requestedLevels = levels;
    requestedUsage = usage;
    requestedPool = pool;
    if (Failed(createResult)) return createResult;
    // bit_ceil rounds each side up to a power of two: 5 x 3 becomes 8 x 4.
    if (powerOfTwoSides) width = std::bit_ceil(width), height = std::bit_ceil(height);
    made = std::make_shared<MemoryTexture>(width, height, format);
    // Only an index inside the chain arms a failure; SIZE_MAX, the default, or any other
    // out-of-range value leaves every level lockable.
    if (failLockLevel < made->levels.size()) made->levels[failLockLevel]->lockResult = E_DEVICELOST;
    texture = made;
    return S_OK;
  }

  HRESULT createResult = S_OK;
  bool powerOfTwoSides = false;  // enlarges each side as a device without other sizes does
  std::size_t failLockLevel = SIZE_MAX;
  int createCalls = 0;
  // Both stay 99 until the first call.
  std::uint32_t requestedLevels = 99, requestedUsage = 99;
  Pool requestedPool = Pool::SystemMem;
  // Shares the texture handed back, so tests can read its levels after the loader is done; each
  // successful call replaces it.
  std::shared_ptr<MemoryTexture> made;

  // Every other device call fails with E_FAIL, so any use of them by the code under test shows up
  // as a failure.
  HRESULT TestCooperativeLevel() override { return E_FAIL; }
  HRESULT BeginScene() override { return E_FAIL; }
  HRESULT EndScene() override { return E_FAIL; }
  HRESULT Present() override { return E_FAIL; }
  HRESULT GetRenderTarget(std::shared_ptr<Surface>&) override { return E_FAIL; }
  HRESULT CreateImageSurface(std::uint32_t, std::uint32_t, PixelFormat, std::shared_ptr<Surface>&) override {
    return E_FAIL;
  }
  HRESULT CopyRects(Surface*, const Rect*, std::uint32_t, Surface*, const Point*) override { return E_FAIL; }
  HRESULT CreateVertexBuffer(std::uint32_t, std::uint32_t, std::uint32_t, Pool,
                             std::shared_ptr<VertexBuffer>&) override {
    return E_FAIL;
  }
  HRESULT CreateIndexBuffer(std::uint32_t, std::uint32_t, Pool, std::shared_ptr<IndexBuffer>&) override {
    return E_FAIL;
  }
  HRESULT SetRenderState(RenderState, std::uint32_t) override { return E_FAIL; }
  HRESULT SetTextureStageState(std::uint32_t, TextureStageState, std::uint32_t) override { return E_FAIL; }
  HRESULT SetTransform(TransformType, const Matrix&) override { return E_FAIL; }
  HRESULT SetTexture(std::uint32_t, Texture*) override { return E_FAIL; }
  HRESULT SetStreamSource(std::uint32_t, VertexBuffer*, std::uint32_t) override { return E_FAIL; }
  HRESULT SetIndices(IndexBuffer*, std::uint32_t) override { return E_FAIL; }
  HRESULT SetVertexShader(std::uint32_t) override { return E_FAIL; }
  HRESULT DrawPrimitive(PrimitiveType, std::uint32_t, std::uint32_t) override { return E_FAIL; }
  HRESULT DrawIndexedPrimitive(PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return E_FAIL;
  }
};

}  // namespace halvarn::test

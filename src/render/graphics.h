// The graphics layer the scene draws through: exactly the operations the scene uses, each
// reporting an HRESULT-style result (negative is failure). OpenGL implements it for the
// product; tests use a recording implementation that can fail any call.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/pixel_block.h"

namespace halvarn {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);  // bad arguments or state
inline constexpr HRESULT E_NOTAVAILABLE = static_cast<HRESULT>(0x8876091Au); // format or feature refused
inline constexpr HRESULT E_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline bool Failed(HRESULT hr) { return hr < 0; }
inline bool Succeeded(HRESULT hr) { return hr >= 0; }

// Pixel layouts, little-endian, as the bytes of one pixel hold them.
enum class PixelFormat : std::uint32_t {
  Unknown = 0,
  X8R8G8B8,  // bytes B, G, R, filler: the back buffer and the sky image
  A8R8G8B8,  // bytes B, G, R, A
  A8L8,      // bytes luminance, alpha
  A4R4G4B4,  // 16-bit word: alpha bits 12-15, red 8-11, green 4-7, blue 0-3
};
int BytesPerPixel(PixelFormat format);  // 0 for Unknown

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};
struct Point {
  std::int32_t x = 0, y = 0;
};
struct Size {
  std::int32_t width = 0, height = 0;
};
struct LockedRect {
  std::int32_t pitch = 0;       // bytes from one row to the next
  std::uint8_t* bits = nullptr; // first byte of the locked rectangle
};
struct SurfaceDesc {
  PixelFormat format = PixelFormat::Unknown;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct DisplayMode {
  std::uint32_t width = 0, height = 0, refreshRate = 0;
  PixelFormat format = PixelFormat::Unknown;
};

enum class Pool : std::uint32_t { Default, Managed, SystemMem };
inline constexpr std::uint32_t kUsageWriteOnly = 0x8;

inline constexpr std::uint32_t kLockReadOnly = 0x10;
inline constexpr std::uint32_t kLockNoSysLock = 0x800;
inline constexpr std::uint32_t kLockNoDirtyUpdate = 0x8000;

// Flexible vertex format bits.
inline constexpr std::uint32_t kFvfXyz = 0x002;
inline constexpr std::uint32_t kFvfXyzRhw = 0x004;
inline constexpr std::uint32_t kFvfDiffuse = 0x040;
inline constexpr std::uint32_t kFvfTex1 = 0x100;
// The two vertex layouts the scene draws with.
inline constexpr std::uint32_t kGridVertexFvf = kFvfXyz | kFvfTex1;                  // 0x102: x, y, z, u, v
inline constexpr std::uint32_t kGlareVertexFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;  // 0x144: x, y, z, rhw, ARGB, u, v

enum class RenderState : std::uint32_t { CullMode, Lighting, AlphaBlendEnable, SrcBlend, DestBlend, ZEnable };
inline constexpr std::uint32_t kCullNone = 1;
inline constexpr std::uint32_t kBlendSrcAlpha = 5;
inline constexpr std::uint32_t kBlendInvSrcAlpha = 6;
inline constexpr std::uint32_t kZBufferOff = 0;

enum class TextureStageState : std::uint32_t { ColorOp, ColorArg1, AlphaOp, AlphaArg1, MagFilter };
inline constexpr std::uint32_t kTopModulate = 4;
inline constexpr std::uint32_t kArgTexture = 2;
inline constexpr std::uint32_t kFilterPoint = 1;
inline constexpr std::uint32_t kFilterLinear = 2;

enum class TransformType : std::uint32_t { World, View, Projection };
enum class PrimitiveType : std::uint32_t { TriangleList, TriangleStrip };

// Row-vector convention: a point p transforms as p × m.
struct Matrix {
  float m[4][4] = {};
};

enum class SwapEffect : std::uint32_t { Discard };

struct PresentParameters {
  std::uint32_t backBufferWidth = 0;  // 0: the window's client size
  std::uint32_t backBufferHeight = 0;
  PixelFormat backBufferFormat = PixelFormat::Unknown;
  SwapEffect swapEffect = SwapEffect::Discard;
  bool windowed = true;
  bool enableAutoDepthStencil = false;
};

// What the device draws into: the product's view window, or nothing on screen for the
// headless renderer. The graphics implementation knows its own kinds of window.
class RenderWindow {
 public:
  virtual ~RenderWindow() = default;
  virtual Size ClientSize() const = 0;
};

// Makes a texture's levels when they are first read rather than when they are handed over.
class LevelMaker {
 public:
  virtual ~LevelMaker() = default;
  // Writes the level's bytes, rows packed, into bytes, its whole block; throws
  // std::bad_alloc, bytes untouched, when memory runs out.
  virtual void Make(std::uint32_t level, std::uint8_t* bytes) = 0;
};

// A level's bytes still to be made by whoever reads them first.
struct PendingPixels {
  std::shared_ptr<LevelMaker> maker;  // null: nothing pending
  std::uint32_t level = 0;

  // Makes the bytes into block unless they are made; throws as LevelMaker::Make does, and
  // stays pending then.
  void MakeInto(std::uint8_t* block) {
    if (!maker) return;
    maker->Make(level, block);
    maker.reset();
  }
};

// A surface's or one texture level's pixels made away from the device: rows of desc.width
// pixels with no gap. With pending set the bytes are still to be made (a texture's lower
// levels, which the scene never samples, made after its first frame if ever): whoever takes
// them makes them (pending.MakeInto(bytes)) before reading them.
struct StoredLevel {
  SurfaceDesc desc;
  PixelBlock bytes;
  PendingPixels pending = {};
};

// An image in memory or the back buffer.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual HRESULT GetDesc(SurfaceDesc& desc) = 0;
  // rect null locks the whole surface.
  virtual HRESULT LockRect(LockedRect& locked, const Rect* rect, std::uint32_t flags) = 0;
  virtual HRESULT UnlockRect() = 0;
  // Takes pixels' bytes as the whole surface's pixels: what a writable lock of the whole
  // surface, a copy and an unlock would leave, without the copy. E_NOTAVAILABLE (a surface
  // that cannot take them) or E_INVALIDCALL (the surface locked or still read by work its
  // device has recorded, no bytes, or their size or format not the surface's own) leave
  // pixels untouched, to be written through a lock instead.
  virtual HRESULT AdoptPixels(StoredLevel& pixels) {
    (void)pixels;
    return E_NOTAVAILABLE;
  }
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual std::uint32_t GetLevelCount() = 0;
  virtual HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) = 0;
  virtual HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) = 0;
  virtual HRESULT UnlockRect(std::uint32_t level) = 0;
  // Takes levels[i]'s bytes as level i's pixels, for every level at once: what a writable
  // lock, a copy and an unlock of each level would leave, without the copy. E_NOTAVAILABLE
  // (a texture that cannot take them) or E_INVALIDCALL (a level locked, or the levels'
  // sizes, formats or count not the texture's own) leave levels untouched, to be written
  // through locks instead; any other failure is the one an unlock would report. Levels still
  // to be made (StoredLevel::pending) are made when first locked.
  virtual HRESULT AdoptLevels(std::vector<StoredLevel>& levels) {
    (void)levels;
    return E_NOTAVAILABLE;
  }
};

class VertexBuffer {
 public:
  virtual ~VertexBuffer() = default;
  // offset 0 and size 0 lock the whole buffer. Contents persist between locks.
  virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags) = 0;
  virtual HRESULT Unlock() = 0;
};

// Always 16-bit indices.
class IndexBuffer {
 public:
  virtual ~IndexBuffer() = default;
  virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags) = 0;
  virtual HRESULT Unlock() = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Shows the back buffer scaled to the window's current size.
  virtual HRESULT Present() = 0;

  virtual HRESULT GetRenderTarget(std::shared_ptr<Surface>& target) = 0;
  // A processor-side image of the given size and format, lockable for reading and writing.
  virtual HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, PixelFormat format,
                                     std::shared_ptr<Surface>& surface) = 0;
  // Byte-exact copies, no format conversion. No source rects (count 0) copies the whole
  // source to (0, 0); otherwise each source rect goes to the matching destination point
  // (points null: to the same position).
  virtual HRESULT CopyRects(Surface* source, const Rect* sourceRects, std::uint32_t count, Surface* destination,
                            const Point* destinationPoints) = 0;

  // levels 0: a full mip chain. Fails for a format the device refuses.
  virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                std::uint32_t usage, PixelFormat format, Pool pool,
                                std::shared_ptr<Texture>& texture) = 0;
  virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                                     std::shared_ptr<VertexBuffer>& buffer) = 0;
  virtual HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool,
                                    std::shared_ptr<IndexBuffer>& buffer) = 0;

  virtual HRESULT SetRenderState(RenderState state, std::uint32_t value) = 0;
  virtual HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState type, std::uint32_t value) = 0;
  virtual HRESULT SetTransform(TransformType type, const Matrix& matrix) = 0;
  virtual HRESULT SetTexture(std::uint32_t stage, Texture* texture) = 0;
  virtual HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) = 0;
  virtual HRESULT SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) = 0;
  // Selects the fixed-function vertex layout by its flexible vertex format.
  virtual HRESULT SetVertexShader(std::uint32_t fvf) = 0;
  virtual HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t startIndex, std::uint32_t primitiveCount) = 0;
};

// The graphics system object: the display mode and device creation.
class GraphicsSystem {
 public:
  virtual ~GraphicsSystem() = default;
  virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& mode) = 0;
  virtual HRESULT CreateDevice(std::uint32_t adapter, RenderWindow* focusWindow, const PresentParameters& parameters,
                               std::shared_ptr<Device>& device) = 0;
};

// Makes the graphics system, or returns null when there is none. The product installs
// the OpenGL one at start; tests install a recording one.
using GraphicsSystemFactory = std::function<std::unique_ptr<GraphicsSystem>()>;
void SetGraphicsSystemFactory(GraphicsSystemFactory factory);
std::unique_ptr<GraphicsSystem> CreateGraphicsSystem();  // null when no factory is installed

}  // namespace halvarn

// The software device's own operations: what it refuses and with which result, copies, texture
// levels and formats as the sampler reads them, the 8-bit blend, the fill rule, clipping at the
// eye, presenting, and when recorded copies and draws run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/image_surface.h"
#include "render/soft/soft_graphics_system.h"
#include "render/soft/soft_render_window.h"

namespace halvarn::testing {
namespace {

constexpr DisplayMode kScreen{1920, 1080, 60, PixelFormat::X8R8G8B8};

struct ShownFrames final : SoftRenderWindow {
  Size ClientSize() const override { return {8, 6}; }
  bool ShowFrame(const FramePixels& frame) override {
    ++shown;
    last = frame;
    firstPixel = frame.bits ? *reinterpret_cast<const std::uint32_t*>(frame.bits) : 0;
    return accept;
  }
  int shown = 0;
  bool accept = true;
  FramePixels last;
  std::uint32_t firstPixel = 0;
};

class SoftDeviceTest : public ::testing::Test {
 protected:
  std::shared_ptr<Device> MakeDevice(Size size, SoftGraphicsOptions options = {}) {
    SoftGraphicsSystem system(kScreen, std::move(options));
    PresentParameters parameters;
    parameters.backBufferWidth = static_cast<std::uint32_t>(size.width);
    parameters.backBufferHeight = static_cast<std::uint32_t>(size.height);
    parameters.backBufferFormat = PixelFormat::X8R8G8B8;
    std::shared_ptr<Device> device;
    EXPECT_EQ(system.CreateDevice(0, nullptr, parameters, device), S_OK);
    return device;
  }

  // Every pixel of an image surface set to one value, through a writable lock.
  static void Paint(Surface& image, std::uint32_t pixel) {
    SurfaceDesc desc;
    image.GetDesc(desc);
    LockedRect locked;
    ASSERT_EQ(image.LockRect(locked, nullptr, 0), S_OK);
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      for (std::uint32_t x = 0; x < desc.width; ++x) std::memcpy(locked.bits + y * locked.pitch + 4 * x, &pixel, 4);
    }
    image.UnlockRect();
  }

  // An image surface the size of the back buffer, of one pixel value.
  static std::shared_ptr<Surface> SolidImage(Device& device, std::uint32_t pixel) {
    std::shared_ptr<Surface> target, image;
    EXPECT_EQ(device.GetRenderTarget(target), S_OK);
    SurfaceDesc desc;
    target->GetDesc(desc);
    EXPECT_EQ(device.CreateImageSurface(desc.width, desc.height, desc.format, image), S_OK);
    Paint(*image, pixel);
    return image;
  }

  // The back buffer filled with one pixel value, through an image surface and a copy.
  static void Fill(Device& device, std::uint32_t pixel) {
    std::shared_ptr<Surface> target;
    ASSERT_EQ(device.GetRenderTarget(target), S_OK);
    ASSERT_EQ(device.CopyRects(SolidImage(device, pixel).get(), nullptr, 0, target.get(), nullptr), S_OK);
  }

  // The back buffer's pixels in rows [top, bottom) (all of them by default), read back.
  static std::vector<std::uint32_t> Pixels(Device& device, std::int32_t top = 0, std::int32_t bottom = -1) {
    std::shared_ptr<Surface> target, image;
    EXPECT_EQ(device.GetRenderTarget(target), S_OK);
    SurfaceDesc desc;
    target->GetDesc(desc);
    if (bottom < 0) bottom = static_cast<std::int32_t>(desc.height);
    const Rect rows{0, top, static_cast<std::int32_t>(desc.width), bottom};
    const Point origin{};
    EXPECT_EQ(device.CreateImageSurface(desc.width, static_cast<std::uint32_t>(bottom - top), desc.format, image), S_OK);
    EXPECT_EQ(device.CopyRects(target.get(), &rows, 1, image.get(), &origin), S_OK);
    LockedRect locked;
    EXPECT_EQ(image->LockRect(locked, nullptr, kLockReadOnly), S_OK);
    std::vector<std::uint32_t> pixels(desc.width * static_cast<std::uint32_t>(bottom - top));
    for (std::int32_t y = 0; y < bottom - top; ++y) {
      std::memcpy(&pixels[y * desc.width], locked.bits + y * locked.pitch, 4 * desc.width);
    }
    image->UnlockRect();
    return pixels;
  }

  static void WriteTexel(Texture& texture, PixelFormat format, std::uint32_t texel) {
    LockedRect locked;
    ASSERT_EQ(texture.LockRect(0, locked, nullptr, 0), S_OK);
    std::memcpy(locked.bits, &texel, static_cast<std::size_t>(BytesPerPixel(format)));
    texture.UnlockRect(0);
  }

  // A texture of one texel value in that format.
  static std::shared_ptr<Texture> OneTexel(Device& device, PixelFormat format, std::uint32_t texel) {
    std::shared_ptr<Texture> texture;
    EXPECT_EQ(device.CreateTexture(1, 1, 1, 0, format, Pool::Managed, texture), S_OK);
    WriteTexel(*texture, format, texel);
    return texture;
  }

  struct Corner {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
  };

  // A vertex buffer of pre-transformed triangles (a list) set as the stream, with that
  // texture, blending as asked.
  static std::shared_ptr<VertexBuffer> SetTriangles(Device& device, Texture* texture, const std::vector<Corner>& corners,
                                                    bool blend = true) {
    std::shared_ptr<VertexBuffer> buffer;
    const auto length = static_cast<std::uint32_t>(corners.size() * sizeof(Corner));
    EXPECT_EQ(device.CreateVertexBuffer(length, 0, kGlareVertexFvf, Pool::Managed, buffer), S_OK);
    std::uint8_t* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, corners.data(), length);
    buffer->Unlock();
    device.SetRenderState(RenderState::AlphaBlendEnable, blend ? 1 : 0);
    device.SetTexture(0, texture);
    device.SetStreamSource(0, buffer.get(), sizeof(Corner));
    device.SetVertexShader(kGlareVertexFvf);
    return buffer;
  }

  // Pre-transformed triangles (a list) drawn blended with that texture and vertex colour.
  static HRESULT DrawTriangles(Device& device, Texture* texture, const std::vector<Corner>& corners) {
    const std::shared_ptr<VertexBuffer> buffer = SetTriangles(device, texture, corners);
    device.BeginScene();
    const HRESULT drawn =
        device.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(corners.size() / 3));
    device.EndScene();
    return drawn;
  }

  // The two triangles of a w × h rectangle at the origin (or from row top down), sharing its diagonal.
  static std::vector<Corner> Rectangle(float w, float h, std::uint32_t colour, float top = 0) {
    const float bottom = top + h;
    return {{0, top, 0, 1, colour, 0, 0}, {w, top, 0, 1, colour, 1, 0},    {w, bottom, 0, 1, colour, 1, 1},
            {0, top, 0, 1, colour, 0, 0}, {w, bottom, 0, 1, colour, 1, 1}, {0, bottom, 0, 1, colour, 0, 1}};
  }
};

TEST_F(SoftDeviceTest, RefusesWhatTheOpenGlDeviceRefusesWithItsResults) {
  std::shared_ptr<Device> device = MakeDevice({16, 16}, {{PixelFormat::A8L8}, 1});
  std::shared_ptr<Texture> texture;
  std::shared_ptr<VertexBuffer> vertices;
  std::shared_ptr<Surface> image;
  const std::shared_ptr<Device> other = MakeDevice({16, 16});
  std::shared_ptr<Texture> foreign;
  ASSERT_EQ(other->CreateTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, foreign), S_OK);
  struct Case {
    const char* what;
    HRESULT result;
    HRESULT expected;
  };
  const Case cases[] = {
      {"refused format", device->CreateTexture(4, 4, 0, 0, PixelFormat::A8L8, Pool::Managed, texture), E_NOTAVAILABLE},
      {"filler as alpha", device->CreateTexture(4, 4, 0, 0, PixelFormat::X8R8G8B8, Pool::Managed, texture),
       E_NOTAVAILABLE},
      {"zero size", device->CreateTexture(0, 4, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), E_INVALIDCALL},
      {"too large", device->CreateTexture(16385, 4, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), E_INVALIDCALL},
      {"too many levels", device->CreateTexture(4, 4, 4, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture),
       E_INVALIDCALL},
      {"empty buffer", device->CreateVertexBuffer(0, 0, kGridVertexFvf, Pool::Default, vertices), E_INVALIDCALL},
      {"unknown surface format", device->CreateImageSurface(4, 4, PixelFormat::Unknown, image), E_INVALIDCALL},
      {"another device's texture", device->SetTexture(0, foreign.get()), E_INVALIDCALL},
      {"stage 1", device->SetTexture(1, nullptr), E_INVALIDCALL},
      {"culling", device->SetRenderState(RenderState::CullMode, 2), E_INVALIDCALL},
      {"unknown vertex layout", device->SetVertexShader(0x42), E_INVALIDCALL},
      {"draw outside a scene", device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), E_INVALIDCALL},
      {"scene ended twice", device->EndScene(), E_INVALIDCALL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  // A draw that would read past the vertices, or an index past them.
  ASSERT_EQ(device->CreateVertexBuffer(3 * 20, 0, kGridVertexFvf, Pool::Default, vertices), S_OK);
  std::shared_ptr<IndexBuffer> indices;
  ASSERT_EQ(device->CreateIndexBuffer(6, 0, Pool::Managed, indices), S_OK);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(indices->Lock(0, 0, &data, 0), S_OK);
  const std::uint16_t beyond[3] = {0, 1, 3};
  std::memcpy(data, beyond, sizeof beyond);
  indices->Unlock();
  device->SetStreamSource(0, vertices.get(), 20);
  device->SetIndices(indices.get(), 0);
  device->SetVertexShader(kGridVertexFvf);
  ASSERT_EQ(device->BeginScene(), S_OK);
  EXPECT_EQ(device->BeginScene(), E_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, 1), E_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), S_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1), E_INVALIDCALL);
  EXPECT_EQ(device->Present(), E_INVALIDCALL) << "present inside a scene";
  EXPECT_EQ(device->EndScene(), S_OK);
}

TEST_F(SoftDeviceTest, CopiesAreByteExactAndCheckedLikeTheOpenGlDevices) {
  std::shared_ptr<Device> device = MakeDevice({8, 6});
  Fill(*device, 0x11223344u);
  std::shared_ptr<Surface> target, small, wrongFormat;
  ASSERT_EQ(device->GetRenderTarget(target), S_OK);
  ASSERT_EQ(device->CreateImageSurface(2, 2, PixelFormat::X8R8G8B8, small), S_OK);
  ASSERT_EQ(device->CreateImageSurface(8, 6, PixelFormat::A8R8G8B8, wrongFormat), S_OK);
  LockedRect locked;
  EXPECT_EQ(target->LockRect(locked, nullptr, 0), E_INVALIDCALL) << "the back buffer is read through copies";
  const Rect inside{6, 4, 8, 6}, outside{7, 5, 9, 6};
  const Point origin{};
  EXPECT_EQ(device->CopyRects(target.get(), &inside, 1, small.get(), &origin), S_OK);
  EXPECT_EQ(device->CopyRects(target.get(), &outside, 1, small.get(), &origin), E_INVALIDCALL);
  EXPECT_EQ(device->CopyRects(target.get(), nullptr, 0, wrongFormat.get(), nullptr), E_INVALIDCALL);
  EXPECT_EQ(device->CopyRects(target.get(), nullptr, 0, target.get(), nullptr), E_INVALIDCALL);
  // An image surface without this device's pending reads (the OpenGL device's kind) would
  // change under the copies recorded from it.
  std::shared_ptr<Surface> unhooked;
  ASSERT_EQ(ImageSurface::Create(8, 6, PixelFormat::X8R8G8B8, nullptr, unhooked), S_OK);
  EXPECT_EQ(device->CopyRects(unhooked.get(), nullptr, 0, target.get(), nullptr), E_INVALIDCALL);
  EXPECT_EQ(device->CopyRects(target.get(), nullptr, 0, unhooked.get(), nullptr), E_INVALIDCALL);
  ASSERT_EQ(small->LockRect(locked, nullptr, kLockReadOnly), S_OK);
  EXPECT_EQ(device->CopyRects(target.get(), &inside, 1, small.get(), &origin), E_INVALIDCALL) << "while locked";
  std::uint32_t corner;
  std::memcpy(&corner, locked.bits + locked.pitch + 4, 4);
  EXPECT_EQ(corner, 0x11223344u);
  small->UnlockRect();
}

TEST_F(SoftDeviceTest, TexturesKeepEveryLevelAndTheSamplerWidensEachFormat) {
  std::shared_ptr<Device> device = MakeDevice({4, 4});
  std::shared_ptr<Texture> chain;
  ASSERT_EQ(device->CreateTexture(8, 2, 0, 0, PixelFormat::A4R4G4B4, Pool::Managed, chain), S_OK);
  ASSERT_EQ(chain->GetLevelCount(), 4u);
  SurfaceDesc level3;
  ASSERT_EQ(chain->GetLevelDesc(3, level3), S_OK);
  EXPECT_EQ(level3.width, 1u);
  EXPECT_EQ(level3.height, 1u);

  // An opaque texel over black shows exactly its widened colour; the fourth byte stays the target's.
  struct Case {
    PixelFormat format;
    std::uint32_t texel;
    std::uint32_t shown;
  };
  for (const Case& c : {Case{PixelFormat::A8R8G8B8, 0xFF102030u, 0x05102030u},
                        Case{PixelFormat::A8L8, 0xFF7Bu, 0x057B7B7Bu},
                        Case{PixelFormat::A4R4G4B4, 0xF1A5u, 0x0511AA55u}}) {
    Fill(*device, 0x05000000u);
    const std::shared_ptr<Texture> texture = OneTexel(*device, c.format, c.texel);
    ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(4, 4, 0xFFFFFFFFu)), S_OK);
    for (std::uint32_t pixel : Pixels(*device)) ASSERT_EQ(pixel, c.shown) << static_cast<int>(c.format);
  }
}

TEST_F(SoftDeviceTest, BlendIsSourceAlphaOverTheTargetRoundedToNearest) {
  std::shared_ptr<Device> device = MakeDevice({4, 4});
  Fill(*device, 0x00FF4000u);
  // Texel alpha 255 times vertex alpha 128: 128 / 255 of 0x20 over 0xFF, 0x40 and 0x00.
  const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, 0xFF202020u);
  ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(4, 4, 0x80FFFFFFu)), S_OK);
  // round((32 × 128 + c × 127) / 255): 143, 48, 16.
  for (std::uint32_t pixel : Pixels(*device)) ASSERT_EQ(pixel, 0x008F3010u);
}

// A picture laid texel for texel over the view draws only between each row's first and last
// visible texel: clear texels (whatever their colour bytes) leave the target as it was, and a
// later lock of part of the texture brings the rows it touched up to date.
TEST_F(SoftDeviceTest, ClearTexelsOfAPictureLeaveTheTargetAsItWas) {
  // 8 wide, and 40: two blocks of the clear-texel search and a remainder, from either end.
  for (const int width : {8, 40}) {
    SCOPED_TRACE(width);
    std::shared_ptr<Device> device = MakeDevice({width, 5});
    std::shared_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(width, 5, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), S_OK);
    constexpr std::uint32_t kClear = 0x00FFFFFFu, kShown = 0xFF102030u;
    // Row 0 clear, row 1 visible in columns 2..4 with a clear one between (and 9 from the
    // end), row 2 visible throughout, row 3 only at its last column, row 4 only at column 16.
    const auto visible = [width](int x, int y) {
      return (y == 1 && ((x >= 2 && x <= 4 && x != 3) || x == width - 9)) || y == 2 || (y == 3 && x == width - 1) ||
             (y == 4 && x == 16);
    };
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t texel = visible(x, y) ? kShown : kClear;
        std::memcpy(locked.bits + y * locked.pitch + 4 * x, &texel, 4);
      }
    }
    texture->UnlockRect(0);
    Fill(*device, 0x05000000u);
    ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(width, 5, 0xFFFFFFFFu)), S_OK);
    std::vector<std::uint32_t> pixels = Pixels(*device);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(pixels[y * width + x], visible(x, y) ? 0x05102030u : 0x05000000u) << x << "," << y;
      }
    }

    // Texel (0, 0) of the clear row made visible through a lock of that texel alone.
    const Rect corner{0, 0, 1, 1};
    ASSERT_EQ(texture->LockRect(0, locked, &corner, 0), S_OK);
    std::memcpy(locked.bits, &kShown, 4);
    texture->UnlockRect(0);
    Fill(*device, 0x05000000u);
    ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(width, 5, 0xFFFFFFFFu)), S_OK);
    pixels = Pixels(*device);
    EXPECT_EQ(pixels[0], 0x05102030u);
    EXPECT_EQ(pixels[1], 0x05000000u);
  }
}

// Levels handed over whole, as a prepared picture's are, draw as the same bytes written through
// locks: widened for the sampler, clear texels leaving the target as it was, the lower levels
// kept; a draw recorded before the hand-over still shows the texels it was given.
TEST_F(SoftDeviceTest, AdoptedLevelsDrawAsLockedOnesAndAfterTheDrawsBefore) {
  struct Case {
    PixelFormat format;
    std::uint32_t before, texel, clear;   // texels as stored
    std::uint32_t shownBefore, shown;     // over 0x05000000
  };
  for (const Case& c : {Case{PixelFormat::A8R8G8B8, 0xFFFF0000u, 0xFF102030u, 0x00102030u, 0x05FF0000u, 0x05102030u},
                        Case{PixelFormat::A8L8, 0xFF40u, 0xFF7Bu, 0x007Bu, 0x05404040u, 0x057B7B7Bu}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const auto bytesPerTexel = static_cast<std::size_t>(BytesPerPixel(c.format));
    std::shared_ptr<Device> device = MakeDevice({8, 4});
    std::shared_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, c.format, Pool::Managed, texture), S_OK);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) std::memcpy(locked.bits + y * locked.pitch + bytesPerTexel * x, &c.before, bytesPerTexel);
    }
    texture->UnlockRect(0);

    // Every level's texels the new texel, but row 0 of level 0 clear.
    std::vector<StoredLevel> levels;
    for (std::uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
      SurfaceDesc desc;
      ASSERT_EQ(texture->GetLevelDesc(level, desc), S_OK);
      levels.push_back({desc, AllocatePixelBlock(desc.width * desc.height * bytesPerTexel)});
      for (std::uint32_t i = 0; i < desc.width * desc.height; ++i) {
        const std::uint32_t texel = level == 0 && i < desc.width ? c.clear : c.texel;
        std::memcpy(levels.back().bytes.get() + i * bytesPerTexel, &texel, bytesPerTexel);
      }
    }
    const std::uint8_t* lowest = levels.back().bytes.get();

    Fill(*device, 0x05000000u);
    const std::shared_ptr<VertexBuffer> stream = SetTriangles(*device, texture.get(), Rectangle(8, 4, ~0u));
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
    ASSERT_EQ(texture->AdoptLevels(levels), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    for (std::uint32_t pixel : Pixels(*device)) ASSERT_EQ(pixel, c.shownBefore);

    Fill(*device, 0x05000000u);
    ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(8, 4, ~0u)), S_OK);
    const std::vector<std::uint32_t> pixels = Pixels(*device);
    for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], i < 8 ? 0x05000000u : c.shown) << i;
    ASSERT_EQ(texture->LockRect(3, locked, nullptr, kLockReadOnly), S_OK);
    EXPECT_EQ(locked.bits, lowest);
    texture->UnlockRect(3);
  }
}

// A small texture stretched far over the view, each pixel the mix of its four nearest texels
// by its distance from their centres: along rows of one texel row weight (the cloud grid's
// case, where a row pair is weighed once for many pixels), with the row weight changing along
// each row, and repeating past the texture's edge, with one row weight a row too. Weights in
// 1/256 and two roundings leave a level or two from the exact mix; a mix kept for pixels of
// another square or row weight would be far off.
TEST_F(SoftDeviceTest, MagnifiedTexturesMixTheFourNearestTexels) {
  constexpr int kSide = 4, kWidth = 61, kHeight = 37;
  std::shared_ptr<Device> device = MakeDevice({kWidth, kHeight});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), S_OK);
  std::uint32_t texels[kSide][kSide];
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Opaque, every channel far from its neighbours': a mix from the wrong texels shows.
      texels[y][x] = 0xFF000000u | (static_cast<std::uint32_t>(x * 83 + y * 29) % 256u) << 16 |
                     (static_cast<std::uint32_t>(y * 71 + x * 13) % 256u) << 8 | ((x + y) % 2 ? 0xF0u : 0x10u);
      std::memcpy(locked.bits + y * locked.pitch + 4 * x, &texels[y][x], 4);
    }
  }
  texture->UnlockRect(0);
  device->SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);

  struct Case {
    const char* name;
    float u[4], v[4];  // at the view's corners: top left, top right, bottom right, bottom left
  };
  for (const Case& c : {Case{"one row weight a row", {0, 1, 1, 0}, {0, 0, 1, 1}},
                        Case{"row weight along the row", {0, 1, 1, 0}, {0, 0.7f, 1, 0.3f}},
                        // About 1/256 texel more every 8 pixels: pixels 4 apart, one row weight
                        // each, often share a square but not its row weight.
                        Case{"row weight slowly along the row", {0, 1, 1, 0}, {0, 0.008f, 1.008f, 1}},
                        Case{"repeated past the edge", {0.6f, 1.9f, 1.9f, 0.6f}, {-0.4f, -0.4f, 0.8f, 0.8f}},
                        // One row weight a row, the squares wrapping round on both sides of a row.
                        Case{"one row weight a row, repeated", {-0.3f, 1.4f, 1.4f, -0.3f}, {0.2f, 0.2f, 2.6f, 2.6f}}}) {
    const auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    const std::vector<Corner> corners = {{0, 0, 0, 1, ~0u, c.u[0], c.v[0]}, {w, 0, 0, 1, ~0u, c.u[1], c.v[1]},
                                         {w, h, 0, 1, ~0u, c.u[2], c.v[2]}, {0, 0, 0, 1, ~0u, c.u[0], c.v[0]},
                                         {w, h, 0, 1, ~0u, c.u[2], c.v[2]}, {0, h, 0, 1, ~0u, c.u[3], c.v[3]}};
    Fill(*device, 0u);
    ASSERT_EQ(DrawTriangles(*device, texture.get(), corners), S_OK);
    const std::vector<std::uint32_t> pixels = Pixels(*device);
    int worst = 0;
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        // Every case's corners lie in one plane of u and v, which both triangles share.
        const double fx = (px + 0.5) / kWidth, fy = (py + 0.5) / kHeight;
        const auto at = [&](const float (&value)[4]) {
          return value[0] + (value[1] - value[0]) * fx + (value[2] - value[1]) * fy;
        };
        const double s = at(c.u) * kSide - 0.5, t = at(c.v) * kSide - 0.5;
        const double left = std::floor(s), top = std::floor(t), across = s - left, down = t - top;
        const auto texel = [&](double x, double y, int channel) {
          const int wrappedX = ((static_cast<int>(x) % kSide) + kSide) % kSide;
          const int wrappedY = ((static_cast<int>(y) % kSide) + kSide) % kSide;
          return static_cast<double>((texels[wrappedY][wrappedX] >> (8 * channel)) & 0xFFu);
        };
        for (int channel = 0; channel < 3; ++channel) {
          const double expected =
              (texel(left, top, channel) * (1 - across) + texel(left + 1, top, channel) * across) * (1 - down) +
              (texel(left, top + 1, channel) * (1 - across) + texel(left + 1, top + 1, channel) * across) * down;
          const double shown = (pixels[py * kWidth + px] >> (8 * channel)) & 0xFFu;
          worst = std::max(worst, static_cast<int>(std::lround(std::abs(shown - expected))));
        }
      }
    }
    EXPECT_LE(worst, 2) << c.name;
  }
}

TEST_F(SoftDeviceTest, VertexColoursTintMagnifiedTexels) {
  // A white texture stretched level over the view (one row weight a row), the corners' colours
  // a grey ramp from left to right: every pixel shows the ramp's grey at its column.
  constexpr int kSide = 4, kWidth = 61, kHeight = 9;
  std::shared_ptr<Device> device = MakeDevice({kWidth, kHeight});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), S_OK);
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  for (int y = 0; y < kSide; ++y) std::memset(locked.bits + y * locked.pitch, 0xFF, 4 * kSide);
  texture->UnlockRect(0);
  device->SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);
  constexpr std::uint32_t kLeft = 0xFF202020u, kRight = 0xFFE0E0E0u;
  const auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  // Columns 0.6 to 2.8 of the texture: no texel square wraps round its sides.
  const float u0 = 0.15f, u1 = 0.7f;
  const std::vector<Corner> corners = {{0, 0, 0, 1, kLeft, u0, 0},  {w, 0, 0, 1, kRight, u1, 0},
                                       {w, h, 0, 1, kRight, u1, 1}, {0, 0, 0, 1, kLeft, u0, 0},
                                       {w, h, 0, 1, kRight, u1, 1}, {0, h, 0, 1, kLeft, u0, 1}};
  Fill(*device, 0u);
  ASSERT_EQ(DrawTriangles(*device, texture.get(), corners), S_OK);
  const std::vector<std::uint32_t> pixels = Pixels(*device);
  int worst = 0;
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      const double expected = 0x20 + (0xE0 - 0x20) * (px + 0.5) / kWidth;
      for (int channel = 0; channel < 3; ++channel) {
        const double shown = (pixels[py * kWidth + px] >> (8 * channel)) & 0xFFu;
        worst = std::max(worst, static_cast<int>(std::lround(std::abs(shown - expected))));
      }
    }
  }
  EXPECT_LE(worst, 2);
}

TEST_F(SoftDeviceTest, TexelPositionsHoldAcrossAWideSpan) {
  // Positions stepped from one end of a 4000-pixel span keep to the exact texel at its far end:
  // each texel names its column (red, green) and row (blue). Minified, so sampled at the nearest.
  constexpr int kColumns = 1024, kRows = 2, kWidth = 4000, kHeight = 2;
  std::shared_ptr<Device> device = MakeDevice({kWidth, kHeight});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(kColumns, kRows, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), S_OK);
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const std::uint32_t texel = 0xFF000000u | static_cast<std::uint32_t>(x & 255) << 16 |
                                  static_cast<std::uint32_t>(x >> 8) << 8 | static_cast<std::uint32_t>(y);
      std::memcpy(locked.bits + y * locked.pitch + 4 * x, &texel, 4);
    }
  }
  texture->UnlockRect(0);
  // About 2.37 texels a pixel, repeated nine times over; v rises along the row too, so the
  // span is no flat picture and crosses from texel row 0 to row 1.
  const float u0 = 0.3f, u1 = u0 + 2.37f * kWidth / kColumns, v0 = 0.1f, v1 = 0.9f;
  const auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  const std::vector<Corner> corners = {{0, 0, 0, 1, ~0u, u0, v0}, {w, 0, 0, 1, ~0u, u1, v1}, {w, h, 0, 1, ~0u, u1, v1},
                                       {0, 0, 0, 1, ~0u, u0, v0}, {w, h, 0, 1, ~0u, u1, v1}, {0, h, 0, 1, ~0u, u0, v0}};
  Fill(*device, 0u);
  ASSERT_EQ(DrawTriangles(*device, texture.get(), corners), S_OK);
  const std::vector<std::uint32_t> pixels = Pixels(*device);
  int wrong = 0;
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      const double f = (px + 0.5) / kWidth;
      const double s = (u0 + (u1 - u0) * f) * kColumns, t = (v0 + (v1 - v0) * f) * kRows;
      const std::uint32_t pixel = pixels[py * kWidth + px];
      const int column = static_cast<int>((pixel >> 16 & 0xFFu) | (pixel >> 8 & 0xFFu) << 8);
      const int row = static_cast<int>(pixel & 0xFFu);
      // Within a thousandth of a texel of an edge, either side is right.
      const auto near = [](double position, int index, int size) {
        for (const double nudge : {-1e-3, 0.0, 1e-3}) {
          const int expected = static_cast<int>(std::floor(position + nudge));
          if (((expected % size) + size) % size == index) return true;
        }
        return false;
      };
      if (!near(s, column, kColumns) || !near(t, row, kRows)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SoftDeviceTest, NeighbouringTrianglesDrawEveryPixelOnce) {
  // Half-transparent triangles sharing a diagonal: a pixel drawn twice (or missed) would show
  // another value. The right and bottom edges run through pixel centres (4.5 and 2.5), which
  // the top-left rule leaves out; the top and left ones (0) take every pixel they touch.
  std::shared_ptr<Device> device = MakeDevice({7, 5});
  Fill(*device, 0u);
  const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, 0x80FFFFFFu);
  ASSERT_EQ(DrawTriangles(*device, texture.get(), Rectangle(4.5f, 2.5f, 0xFFFFFFFFu)), S_OK);
  const std::vector<std::uint32_t> pixels = Pixels(*device);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(pixels[y * 7 + x], x < 4 && y < 2 ? 0x00808080u : 0u) << x << "," << y;
    }
  }
}

TEST_F(SoftDeviceTest, TrianglesReachingBehindTheEyeAreClippedThere) {
  // A wide floor from behind the eye to far in front of it: drawn below the horizon (row 8
  // and down) only, and without a fault.
  std::shared_ptr<Device> device = MakeDevice({16, 16});
  Fill(*device, 0u);
  Matrix projection;
  projection.m[0][0] = projection.m[1][1] = 1.0f;
  projection.m[2][2] = 1.0f;
  projection.m[2][3] = 1.0f;
  projection.m[3][2] = -0.01f;
  device->SetTransform(TransformType::Projection, projection);
  const float floor[6][5] = {{-500, -1, -5, 0, 0}, {500, -1, -5, 1, 0}, {500, -1, 50, 1, 1},
                             {-500, -1, -5, 0, 0}, {500, -1, 50, 1, 1}, {-500, -1, 50, 0, 1}};
  std::shared_ptr<VertexBuffer> buffer;
  ASSERT_EQ(device->CreateVertexBuffer(sizeof floor, 0, kGridVertexFvf, Pool::Default, buffer), S_OK);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
  std::memcpy(data, floor, sizeof floor);
  buffer->Unlock();
  const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, 0xFFFFFFFFu);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetTexture(0, texture.get());
  device->SetStreamSource(0, buffer.get(), 20);
  device->SetVertexShader(kGridVertexFvf);
  device->SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);
  ASSERT_EQ(device->BeginScene(), S_OK);
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
  device->EndScene();
  const std::vector<std::uint32_t> pixels = Pixels(*device);
  for (int y = 0; y < 16; ++y) {
    const std::uint32_t expected = y < 8 ? 0u : 0x00FFFFFFu;
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixels[y * 16 + x], expected) << x << "," << y;
  }
}

TEST_F(SoftDeviceTest, CornersThatAreNotNumbersDrawNothing) {
  std::shared_ptr<Device> device = MakeDevice({8, 8});
  Fill(*device, 0u);
  const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, 0xFFFFFFFFu);
  const float nan = std::numeric_limits<float>::quiet_NaN(), huge = std::numeric_limits<float>::infinity();
  const std::vector<Corner> corners = {{nan, 0, 0, 1, ~0u, 0, 0}, {8, 0, 0, 1, ~0u, 1, 0}, {8, 8, 0, 1, ~0u, 1, 1},
                                       {0, huge, 0, 1, ~0u, 0, 0}, {8, 0, 0, 1, ~0u, 1, 0}, {8, 8, 0, 1, ~0u, 1, 1}};
  EXPECT_EQ(DrawTriangles(*device, texture.get(), corners), S_OK);
  for (std::uint32_t pixel : Pixels(*device)) ASSERT_EQ(pixel, 0u);
}

TEST_F(SoftDeviceTest, PresentsIntoASoftWindowAndOffScreenShowsNothing) {
  ShownFrames window;
  SoftGraphicsSystem system(kScreen);
  PresentParameters parameters;
  std::shared_ptr<Device> onScreen;
  ASSERT_EQ(system.CreateDevice(0, &window, parameters, onScreen), S_OK);
  Fill(*onScreen, 0x00123456u);
  EXPECT_EQ(onScreen->Present(), S_OK);
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(window.last.size.width, 8);
  EXPECT_EQ(window.last.size.height, 6);
  EXPECT_EQ(window.last.pitch, 32);
  EXPECT_EQ(window.firstPixel, 0x00123456u);
  window.accept = false;
  EXPECT_TRUE(Failed(onScreen->Present())) << "a window that could not show the frame";

  std::shared_ptr<Device> offScreen;
  parameters.backBufferWidth = 8;
  parameters.backBufferHeight = 6;
  ASSERT_EQ(system.CreateDevice(0, nullptr, parameters, offScreen), S_OK);
  EXPECT_EQ(offScreen->Present(), S_OK);
  EXPECT_EQ(window.shown, 2);

  parameters.backBufferWidth = 0;
  EXPECT_EQ(system.CreateDevice(0, nullptr, parameters, offScreen), E_INVALIDCALL) << "no size and no window";
  parameters.enableAutoDepthStencil = true;
  EXPECT_EQ(system.CreateDevice(0, &window, parameters, offScreen), E_NOTAVAILABLE);
  DisplayMode mode;
  EXPECT_EQ(system.GetAdapterDisplayMode(1, mode), E_INVALIDCALL);
  ASSERT_EQ(system.GetAdapterDisplayMode(0, mode), S_OK);
  EXPECT_EQ(mode.width, 1920u);
}

// Copies into the back buffer and draws wait until their pixels are needed, and then each runs
// as it would have when it was called: a read-back mid-scene sees what was drawn before it
// (running only its own band), a surface or texture changed after a command that reads it was
// recorded is read as it was, and so is a vertex buffer rewritten after its draw.
TEST_F(SoftDeviceTest, RecordedWorkRunsAsEachCallLeftIt) {
  constexpr std::uint32_t kSky = 0x00111111u, kLaterSky = 0x00222222u;
  constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  for (unsigned threads : {1u, 4u}) {
    std::shared_ptr<Device> device = MakeDevice({16, 40}, {{}, threads});  // bands of rows 0, 16, 32
    std::shared_ptr<Surface> target;
    ASSERT_EQ(device->GetRenderTarget(target), S_OK);
    const std::shared_ptr<Surface> sky = SolidImage(*device, kSky);
    const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, kRed);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
    const std::shared_ptr<VertexBuffer> stream = SetTriangles(*device, texture.get(), Rectangle(16, 20, ~0u), false);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);

    EXPECT_EQ(Pixels(*device, 0, 4), std::vector<std::uint32_t>(64, kRed & 0xFFFFFFu)) << threads;
    WriteTexel(*texture, PixelFormat::A8R8G8B8, kGreen);
    const Rect middle{0, 20, 16, 30};
    ASSERT_EQ(device->CopyRects(sky.get(), &middle, 1, target.get(), nullptr), S_OK);
    Paint(*sky, kLaterSky);
    const std::vector<Corner> lower = Rectangle(16, 10, ~0u, 30);
    std::uint8_t* data = nullptr;
    ASSERT_EQ(stream->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, lower.data(), lower.size() * sizeof(Corner));
    stream->Unlock();
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);

    const std::vector<std::uint32_t> pixels = Pixels(*device);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::size_t row = i / 16;
      const std::uint32_t expected = row < 20 ? kRed & 0xFFFFFFu : row < 30 ? kSky : kGreen & 0xFFFFFFu;
      ASSERT_EQ(pixels[i], expected) << "row " << row << ", threads " << threads;
    }
  }
}

// The device's image surfaces take pixels made elsewhere, refused while a recorded copy still
// reads them, and draw what they took; the back buffer takes none.
TEST_F(SoftDeviceTest, ImageSurfacesAdoptPixelsThatNoRecordedCopyReads) {
  constexpr std::uint32_t kSky = 0x00111111u, kAdopted = 0x00333333u;
  const std::shared_ptr<Device> device = MakeDevice({8, 6});
  std::shared_ptr<Surface> target;
  ASSERT_EQ(device->GetRenderTarget(target), S_OK);
  const std::shared_ptr<Surface> sky = SolidImage(*device, kSky);
  const SurfaceDesc desc{PixelFormat::X8R8G8B8, 8, 6};
  StoredLevel pixels{desc, AllocatePixelBlock(4 * 8 * 6)};
  std::fill_n(reinterpret_cast<std::uint32_t*>(pixels.bytes.get()), 8 * 6, kAdopted);
  EXPECT_EQ(target->AdoptPixels(pixels), E_NOTAVAILABLE);

  ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
  EXPECT_EQ(sky->AdoptPixels(pixels), E_INVALIDCALL) << "a recorded copy reads it";
  EXPECT_EQ(Pixels(*device), std::vector<std::uint32_t>(48, kSky));
  ASSERT_EQ(sky->AdoptPixels(pixels), S_OK);
  ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
  EXPECT_EQ(Pixels(*device), std::vector<std::uint32_t>(48, kAdopted));
}

// A call refused mid-scene records nothing and leaves the work before it; a window that refuses
// the frame still leaves it drawn; a surface that two devices' copies read runs both before it
// changes; and a device that goes with work recorded lets go of what that work read.
TEST_F(SoftDeviceTest, RefusalsAndEndingsMidSceneLeaveTheRecordedWorkWhole) {
  constexpr std::uint32_t kSky = 0x00111111u, kLaterSky = 0x00222222u, kRed = 0xFFFF0000u;
  ShownFrames window;
  SoftGraphicsSystem system(kScreen);
  std::shared_ptr<Device> device, other;
  ASSERT_EQ(system.CreateDevice(0, &window, PresentParameters{}, device), S_OK);
  std::shared_ptr<Surface> target, otherTarget;
  ASSERT_EQ(device->GetRenderTarget(target), S_OK);
  const std::shared_ptr<Surface> sky = SolidImage(*device, kSky);
  const std::shared_ptr<Texture> texture = OneTexel(*device, PixelFormat::A8R8G8B8, kRed);

  ASSERT_EQ(device->BeginScene(), S_OK);
  ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
  const std::shared_ptr<VertexBuffer> stream = SetTriangles(*device, texture.get(), Rectangle(8, 6, ~0u), false);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(stream->Lock(0, 0, &data, 0), S_OK);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), E_INVALIDCALL) << "stream locked";
  stream->Unlock();
  const Rect beyond{0, 0, 9, 6};
  EXPECT_EQ(device->CopyRects(sky.get(), &beyond, 1, target.get(), nullptr), E_INVALIDCALL);
  EXPECT_EQ(device->Present(), E_INVALIDCALL) << "in a scene";
  ASSERT_EQ(device->EndScene(), S_OK);
  window.accept = false;
  EXPECT_EQ(device->Present(), E_FAIL);
  EXPECT_EQ(window.firstPixel, kSky);
  EXPECT_EQ(Pixels(*device), std::vector<std::uint32_t>(48, kSky));

  // Both devices copy the sky before it changes, whichever runs first.
  ASSERT_EQ(system.CreateDevice(0, &window, PresentParameters{}, other), S_OK);
  ASSERT_EQ(other->GetRenderTarget(otherTarget), S_OK);
  ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
  ASSERT_EQ(other->CopyRects(sky.get(), nullptr, 0, otherTarget.get(), nullptr), S_OK);
  Paint(*sky, kLaterSky);
  EXPECT_EQ(Pixels(*device), std::vector<std::uint32_t>(48, kSky));
  EXPECT_EQ(Pixels(*other), std::vector<std::uint32_t>(48, kSky));

  // Work left recorded when its device goes: what it read stays usable.
  ASSERT_EQ(device->BeginScene(), S_OK);
  ASSERT_EQ(device->CopyRects(sky.get(), nullptr, 0, target.get(), nullptr), S_OK);
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
  device.reset();
  target.reset();
  Paint(*sky, kSky);
  WriteTexel(*texture, PixelFormat::A8R8G8B8, kRed);
}

}  // namespace
}  // namespace halvarn::testing

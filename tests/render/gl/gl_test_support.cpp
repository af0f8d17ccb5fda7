// Shared helpers for the OpenGL graphics layer tests.
#include "gl_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace halvarn::test {

// Builds the device on adapter 0 with default present parameters, over a fixed-size window of the
// requested size; the options pass straight to the graphics system, for example the formats a test
// wants refused.
std::shared_ptr<Device> MakeDevice(Size size, GlGraphicsOptions options) {
  GlGraphicsSystem system(std::move(options));
  FixedSizeWindow window(size);
  std::shared_ptr<Device> device;
  if (Failed(system.CreateDevice(0, &window, PresentParameters{}, device))) {
    // Every test here needs one; going on would only crash.
    std::fprintf(stderr, "no OpenGL device could be made\n");
    std::abort();
  }
  return device;
}

// A null rectangle list with count 0 and a null point copies the whole image to the back buffer's
// origin. A failed ASSERT here returns only from this helper, so the calling test keeps running
// with the failure recorded.
void CopyToBackBuffer(Device& device, Surface& image) {
  std::shared_ptr<Surface> backBuffer;
  ASSERT_EQ(device.GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(device.CopyRects(&image, nullptr, 0, backBuffer.get(), nullptr), S_OK);
}

// Copies rect into a fresh image of the same size at (0, 0), then locks that image read-only. The
// back buffer itself is never locked, since locking it fails. Checks use EXPECT, so a failed step
// is recorded without leaving the function.
std::vector<Bgrx> ReadBack(Device& device, Rect rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  std::shared_ptr<Surface> backBuffer, image;
  EXPECT_EQ(device.GetRenderTarget(backBuffer), S_OK);
  EXPECT_EQ(device.CreateImageSurface(width, height, PixelFormat::X8R8G8B8, image), S_OK);
  const Point origin{0, 0};
  EXPECT_EQ(device.CopyRects(backBuffer.get(), &rect, 1, image.get(), &origin), S_OK);
  LockedRect locked;
  EXPECT_EQ(image->LockRect(locked, nullptr, kLockReadOnly), S_OK);
  std::vector<Bgrx> pixels(static_cast<std::size_t>(width) * height);
  // Rows are packed to width pixels, dropping any pitch padding, so pixel (x, y) of rect sits at y
  // * width + x.
  for (int y = 0; y < height; ++y) std::memcpy(&pixels[y * width], locked.bits + y * locked.pitch, 4 * width);
  image->UnlockRect();
  return pixels;
}

// Uses a 1 × 1 rectangle, so index 0 is the pixel (x, y).
Bgrx ReadPixel(Device& device, int x, int y) { return ReadBack(device, {x, y, x + 1, y + 1})[0]; }

void DrawQuad(Device& device, Texture* texture, Rect rect, std::uint32_t diffuse, std::uint32_t magFilter, bool blend) {
  struct Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
  };
  const auto left = static_cast<float>(rect.left), top = static_cast<float>(rect.top);
  const auto right = static_cast<float>(rect.right), bottom = static_cast<float>(rect.bottom);
  // The strip order is bottom-left, top-left, bottom-right, top-right, giving two triangles over
  // rect. v = 0 sits at the top, so texel row 0 draws at the top of rect.
  const Vertex quad[4] = {{left, bottom, 0, 1, diffuse, 0, 1},
                          {left, top, 0, 1, diffuse, 0, 0},
                          {right, bottom, 0, 1, diffuse, 1, 1},
                          {right, top, 0, 1, diffuse, 1, 0}};
  std::shared_ptr<VertexBuffer> buffer;
  ASSERT_EQ(device.CreateVertexBuffer(sizeof quad, kUsageWriteOnly, 0x144, Pool::Managed, buffer), S_OK);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
  std::memcpy(data, quad, sizeof quad);
  ASSERT_EQ(buffer->Unlock(), S_OK);

  // The two blend factors make the result source × alpha + destination × (1 − alpha). An alpha of
  // 128 therefore gives roughly an even mix with the back buffer.
  ASSERT_EQ(device.SetRenderState(RenderState::AlphaBlendEnable, blend ? 1 : 0), S_OK);
  ASSERT_EQ(device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha), S_OK);
  ASSERT_EQ(device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha), S_OK);
  ASSERT_EQ(device.SetTextureStageState(0, TextureStageState::MagFilter, magFilter), S_OK);
  ASSERT_EQ(device.SetTexture(0, texture), S_OK);
  ASSERT_EQ(device.SetStreamSource(0, buffer.get(), sizeof(Vertex)), S_OK);
  ASSERT_EQ(device.SetVertexShader(0x144), S_OK);
  ASSERT_EQ(device.BeginScene(), S_OK);
  ASSERT_EQ(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), S_OK);
  ASSERT_EQ(device.EndScene(), S_OK);
}

std::shared_ptr<Texture> MakeTexture(Device& device, int width, int height, PixelFormat format,
                                     const std::vector<std::uint8_t>& bytes) {
  std::shared_ptr<Texture> texture;
  EXPECT_EQ(device.CreateTexture(width, height, 0, 0, format, Pool::Managed, texture), S_OK);
  if (!texture) return nullptr;
  LockedRect locked;
  EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  // bytes must hold height × rowBytes bytes. A 2 × 2 A4R4G4B4 texture gives a rowBytes of 4, while
  // the locked pitch may be wider.
  const int rowBytes = width * BytesPerPixel(format);
  for (int y = 0; y < height; ++y) std::memcpy(locked.bits + y * locked.pitch, &bytes[y * rowBytes], rowBytes);
  EXPECT_EQ(texture->UnlockRect(0), S_OK);
  return texture;
}

}  // namespace halvarn::test

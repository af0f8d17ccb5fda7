// A texture over the whole back buffer, blended by the processor on llvmpipe: the same bytes as
// the renderer's own draw for every input, and a back buffer that stays whole whatever follows.
#include <gtest/gtest.h>

#include "gl_test_support.h"
#include "render/gl/gl_device.h"

namespace halvarn::test {
namespace {

std::shared_ptr<Device> OpenGlOnly(Size size) {
  GlGraphicsOptions options;
  options.overlaysOnProcessor = false;
  return MakeDevice(size, options);
}

std::uint64_t ProcessorDraws(Device& device) { return dynamic_cast<GlDevice&>(device).OverlaysDrawnOnProcessor(); }

std::uint32_t White(int opacity) { return static_cast<std::uint32_t>(opacity) << 24 | 0xFFFFFFu; }

// Counts the pixels whose bytes differ, naming the first.
testing::AssertionResult SameBytes(const std::vector<Bgrx>& got, const std::vector<Bgrx>& want, int width) {
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return testing::AssertionSuccess();
  const Bgrx g = got[first], w = want[first];
  return testing::AssertionFailure() << differing << " pixels differ, first at " << first % width << "," << first / width
                                     << ": " << int(g.b) << " " << int(g.g) << " " << int(g.r) << " " << int(g.x)
                                     << " where OpenGL has " << int(w.b) << " " << int(w.g) << " " << int(w.r) << " "
                                     << int(w.x);
}

// A side × side texture's bytes, B, G, R, A for each texel as texel(x, y) gives them.
template <class TexelFn>
std::vector<std::uint8_t> TexelBytes(int side, TexelFn texel) {
  std::vector<std::uint8_t> bytes(std::size_t{4} * side * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Bgrx value = texel(x, y);
      std::uint8_t* at = &bytes[4 * (std::size_t(side) * y + x)];
      at[0] = value.b, at[1] = value.g, at[2] = value.r, at[3] = value.x;
    }
  }
  return bytes;
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// Texels whose blue runs through every value along x and whose alpha does along y, green and
// red other ways; under them 16 pixel values a pass, so 16 passes meet every texel byte
// with every alpha over every pixel byte, at full opacity.
TEST(OverlayOnProcessor, EveryTexelOverEveryPixelAsTheRendererBlends) {
  constexpr int kSide = 1024;
  auto processor = MakeDevice({kSide, kSide});
  auto openGl = OpenGlOnly({kSide, kSide});
  const std::vector<std::uint8_t> bytes =
      TexelBytes(kSide, [](int x, int y) { return Bgrx{Byte(x), Byte(255 - x), Byte(x * 7 + y / 256 * 3), Byte(y)}; });
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<Bgrx> results[2];
    for (Device* device : {processor.get(), openGl.get()}) {
      const auto sky = MakeImage(*device, kSide, kSide, [pass](int x, int y) {
        const int value = x / 256 + 4 * (y / 256) + 16 * pass;
        return Bgrx{Byte(value), Byte(255 - value), Byte(value * 37), 0x5A};
      });
      CopyToBackBuffer(*device, *sky);
      const auto texture = MakeTexture(*device, kSide, kSide, PixelFormat::A8R8G8B8, bytes);
      DrawQuad(*device, texture.get(), {0, 0, kSide, kSide}, White(255), kFilterPoint, true);
      results[device == openGl.get()] = ReadBack(*device, {0, 0, kSide, kSide});
    }
    ASSERT_TRUE(SameBytes(results[0], results[1], kSide)) << "pass " << pass;
  }
  EXPECT_EQ(ProcessorDraws(*processor), 16u);
  EXPECT_EQ(ProcessorDraws(*openGl), 0u);
}

// Every texel alpha (along y) at every opacity, over pixels that show the source alpha from
// three sides: white over black, black over white, and a texel over its complement.
TEST(OverlayOnProcessor, EveryTexelAlphaAtEveryOpacityAsTheRendererBlends) {
  constexpr int kSide = 256;
  auto processor = MakeDevice({kSide, kSide});
  auto openGl = OpenGlOnly({kSide, kSide});
  const std::vector<std::uint8_t> bytes = TexelBytes(kSide, [](int x, int y) { return Bgrx{255, 0, Byte(x), Byte(y)}; });
  std::shared_ptr<Surface> skies[2];
  std::shared_ptr<Texture> textures[2];
  for (int i = 0; i < 2; ++i) {
    Device& device = i == 0 ? *processor : *openGl;
    skies[i] = MakeImage(device, kSide, kSide, [](int x, int) { return Bgrx{0, 255, Byte(255 - x), 0x5A}; });
    textures[i] = MakeTexture(device, kSide, kSide, PixelFormat::A8R8G8B8, bytes);
  }
  for (int opacity = 0; opacity < 256; ++opacity) {
    std::vector<Bgrx> results[2];
    for (int i = 0; i < 2; ++i) {
      Device& device = i == 0 ? *processor : *openGl;
      CopyToBackBuffer(device, *skies[i]);
      DrawQuad(device, textures[i].get(), {0, 0, kSide, kSide}, White(opacity), kFilterPoint, true);
      results[i] = ReadBack(device, {0, 0, kSide, kSide});
    }
    ASSERT_TRUE(SameBytes(results[0], results[1], kSide)) << "opacity " << opacity;
  }
  EXPECT_EQ(ProcessorDraws(*processor), 256u);
}

// Two blends by the processor in a row, then OpenGL draws on top, a third blend follows, OpenGL
// draws the same texture over part of the view (which it no longer held), and a copy lands in
// part of the buffer: each sees the pixels before it, as on the device that never leaves OpenGL.
TEST(OverlayOnProcessor, WhatFollowsSeesTheBlendedPixels) {
  constexpr int kWidth = 96, kHeight = 64;
  auto processor = MakeDevice({kWidth, kHeight});
  auto openGl = OpenGlOnly({kWidth, kHeight});
  std::vector<std::uint8_t> bytes(std::size_t{4} * kWidth * kHeight);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  const std::vector<std::uint8_t> quarterOpaque = {0, 0, 255, 64, 0, 255, 0, 128, 255, 0, 0, 192, 255, 255, 255, 255};
  std::vector<Bgrx> results[2];
  for (int i = 0; i < 2; ++i) {
    Device& device = i == 0 ? *processor : *openGl;
    const auto sky = MakeImage(device, kWidth, kHeight, [](int x, int y) {
      return Bgrx{Byte(x * 3), Byte(y * 4), 90, 0x5A};
    });
    const auto patch = MakeImage(device, 10, 10, [](int, int) { return Bgrx{1, 2, 3, 4}; });
    const auto overlay = MakeTexture(device, kWidth, kHeight, PixelFormat::A8R8G8B8, bytes);
    const auto small = MakeTexture(device, 2, 2, PixelFormat::A8R8G8B8, quarterOpaque);
    CopyToBackBuffer(device, *sky);
    DrawQuad(device, overlay.get(), {0, 0, kWidth, kHeight}, White(200), kFilterPoint, true);
    DrawQuad(device, overlay.get(), {0, 0, kWidth, kHeight}, White(30), kFilterPoint, true);
    DrawQuad(device, small.get(), {8, 8, 40, 40}, White(255), kFilterLinear, true);
    DrawQuad(device, overlay.get(), {0, 0, kWidth, kHeight}, White(90), kFilterPoint, true);
    DrawQuad(device, overlay.get(), {20, 10, 60, 50}, White(255), kFilterLinear, true);
    std::shared_ptr<Surface> backBuffer;
    ASSERT_EQ(device.GetRenderTarget(backBuffer), S_OK);
    const Point at{50, 30};
    const Rect whole{0, 0, 10, 10};
    ASSERT_EQ(device.CopyRects(patch.get(), &whole, 1, backBuffer.get(), &at), S_OK);
    results[i] = ReadBack(device, {0, 0, kWidth, kHeight});
  }
  EXPECT_TRUE(SameBytes(results[0], results[1], kWidth));
  EXPECT_EQ(results[0][30 * kWidth + 50], (Bgrx{1, 2, 3, 4}));
  EXPECT_EQ(ProcessorDraws(*processor), 3u);
}

}  // namespace
}  // namespace halvarn::test

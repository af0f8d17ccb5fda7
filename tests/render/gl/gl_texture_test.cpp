// Textures on real OpenGL: each format samples as its bytes say, the fallback order can be
// exercised, magnification filters differ, and bad arguments fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gl_test_support.h"
#include "render/gl/gl_texture.h"

namespace halvarn::test {
namespace {

constexpr int kSide = 64;
constexpr Bgrx kSky{40, 80, 120, 0x5A};

// A texel as red, green, blue, alpha in 0..255.
struct Rgba {
  double r, g, b, a;
};

// Source-alpha blend of a texel over the sky, as the back buffer should hold it.
Bgrx OverSky(const Rgba& t) {
  const auto mix = [&](double texel, double sky) {
    return static_cast<std::uint8_t>(texel * t.a / 255 + sky * (255 - t.a) / 255 + 0.5);
  };
  return {mix(t.b, kSky.b), mix(t.g, kSky.g), mix(t.r, kSky.r), kSky.x};
}

struct FormatCase {
  const char* name;
  PixelFormat format;
  std::vector<std::uint8_t> bytes;  // 2 × 2 texels, row by row
  Rgba texels[4];                   // what they mean, in the same order
};

class TextureFormatTest : public testing::TestWithParam<FormatCase> {};

// A 2 × 2 texture drawn over the whole view, point sampled and blended: each quarter of the
// view must show its texel's colour mixed with the sky by the texel's alpha.
TEST_P(TextureFormatTest, SamplesEachTexelWithItsAlpha) {
  const FormatCase& c = GetParam();
  auto device = MakeDevice({kSide, kSide});
  auto sky = MakeImage(*device, kSide, kSide, [](int, int) { return kSky; });
  CopyToBackBuffer(*device, *sky);
  auto texture = MakeTexture(*device, 2, 2, c.format, c.bytes);
  DrawQuad(*device, texture.get(), {0, 0, kSide, kSide}, 0xFFFFFFFF, kFilterPoint, true);

  for (int i = 0; i < 4; ++i) {
    const Bgrx expected = OverSky(c.texels[i]);
    const Bgrx got = ReadPixel(*device, (i % 2) * kSide / 2 + kSide / 4, (i / 2) * kSide / 2 + kSide / 4);
    SCOPED_TRACE(testing::Message() << "texel " << i);
    EXPECT_NEAR(got.b, expected.b, 2);
    EXPECT_NEAR(got.g, expected.g, 2);
    EXPECT_NEAR(got.r, expected.r, 2);
    EXPECT_EQ(got.x, kSky.x);
  }
}

// Level 0 lives on the OpenGL side once uploaded; locking it again reads it back byte for
// byte, and the texture still draws as its bytes say after a writable lock uploads them again.
TEST_P(TextureFormatTest, LockedAgainAfterUploadHoldsItsBytes) {
  const FormatCase& c = GetParam();
  auto device = MakeDevice({kSide, kSide});
  auto texture = MakeTexture(*device, 2, 2, c.format, c.bytes);
  for (const std::uint32_t flags : {kLockReadOnly, 0u}) {
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, flags), S_OK);
    const std::size_t rowBytes = c.bytes.size() / 2;
    for (int y = 0; y < 2; ++y) {
      EXPECT_TRUE(std::equal(c.bytes.begin() + y * rowBytes, c.bytes.begin() + (y + 1) * rowBytes,
                             locked.bits + y * locked.pitch))
          << "row " << y;
    }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
  }
  auto sky = MakeImage(*device, kSide, kSide, [](int, int) { return kSky; });
  CopyToBackBuffer(*device, *sky);
  DrawQuad(*device, texture.get(), {0, 0, kSide, kSide}, 0xFFFFFFFF, kFilterPoint, true);
  const Bgrx expected = OverSky(c.texels[3]);
  EXPECT_NEAR(ReadPixel(*device, kSide * 3 / 4, kSide * 3 / 4).g, expected.g, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatTest,
    testing::Values(
        // Bytes B, G, R, A.
        FormatCase{"A8R8G8B8", PixelFormat::A8R8G8B8,
                   {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255},
                   {{0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 0}, {30, 20, 10, 255}}},
        // Bytes luminance, alpha: grey with alpha.
        FormatCase{"A8L8", PixelFormat::A8L8,
                   {200, 255, 100, 128, 0, 0, 255, 64},
                   {{200, 200, 200, 255}, {100, 100, 100, 128}, {0, 0, 0, 0}, {255, 255, 255, 64}}},
        // 16-bit words 0xF00F, 0x80F0, 0x0F00, 0xF123: nibbles alpha, red, green, blue.
        FormatCase{"A4R4G4B4", PixelFormat::A4R4G4B4,
                   {0x0F, 0xF0, 0xF0, 0x80, 0x00, 0x0F, 0x23, 0xF1},
                   {{0, 0, 255, 255}, {0, 255, 0, 136}, {255, 0, 0, 0}, {17, 34, 51, 255}}}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The scene tries A8R8G8B8, then A8L8, then A4R4G4B4 and keeps the first the device takes.
TEST(TextureFallback, RefusedFormatsFailSoTheNextIsTaken) {
  const PixelFormat order[] = {PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4};
  const struct {
    std::set<PixelFormat> refused;
    PixelFormat chosen;
  } cases[] = {{{}, PixelFormat::A8R8G8B8},
               {{PixelFormat::A8R8G8B8}, PixelFormat::A8L8},
               {{PixelFormat::A8R8G8B8, PixelFormat::A8L8}, PixelFormat::A4R4G4B4},
               {{PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4}, PixelFormat::Unknown}};
  for (const auto& c : cases) {
    auto device = MakeDevice({16, 16}, {c.refused});
    PixelFormat chosen = PixelFormat::Unknown;
    for (PixelFormat format : order) {
      std::shared_ptr<Texture> texture;
      const HRESULT hr = device->CreateTexture(256, 256, 0, 0, format, Pool::Managed, texture);
      EXPECT_EQ(Failed(hr), c.refused.contains(format));
      if (Succeeded(hr)) {
        chosen = format;
        break;
      }
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(TextureLevels, FullChainWithEveryLevelLockable) {
  auto device = MakeDevice({16, 16});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(256, 64, 0, 0, PixelFormat::A8L8, Pool::Managed, texture), S_OK);
  ASSERT_EQ(texture->GetLevelCount(), 9u);
  for (std::uint32_t level = 0; level < 9; ++level) {
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(level, desc), S_OK);
    EXPECT_EQ(desc.width, std::max(256u >> level, 1u));
    EXPECT_EQ(desc.height, std::max(64u >> level, 1u));
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(level, locked, nullptr, 0), S_OK);
    EXPECT_EQ(locked.pitch, static_cast<std::int32_t>(desc.width * 2));
    locked.bits[locked.pitch * desc.height - 1] = 7;  // the last byte is writable
    EXPECT_EQ(texture->UnlockRect(level), S_OK);
  }
  std::shared_ptr<Texture> tooMany;
  EXPECT_LT(device->CreateTexture(256, 64, 10, 0, PixelFormat::A8L8, Pool::Managed, tooMany), 0);
}

// A sub-rectangle lock hands out the address of its first texel with the level's pitch,
// and its unlock uploads that rectangle alone.
TEST(TextureLevels, SubRectangleLockUploadsThatRectangle) {
  auto device = MakeDevice({kSide, kSide});
  auto texture = MakeTexture(*device, 4, 4, PixelFormat::A8R8G8B8, std::vector<std::uint8_t>(64, 0));
  LockedRect locked;
  const Rect right{2, 1, 4, 3};
  ASSERT_EQ(texture->LockRect(0, locked, &right, 0), S_OK);
  EXPECT_EQ(locked.pitch, 16);
  for (int y = 0; y < 2; ++y) std::fill_n(locked.bits + y * locked.pitch, 8, 0xFF);
  ASSERT_EQ(texture->UnlockRect(0), S_OK);
  DrawQuad(*device, texture.get(), {0, 0, kSide, kSide}, 0xFFFFFFFF, kFilterPoint, false);
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      const bool white = tx >= 2 && ty >= 1 && ty < 3;
      EXPECT_EQ(ReadPixel(*device, tx * 16 + 8, ty * 16 + 8).g, white ? 255 : 0) << tx << "," << ty;
    }
  }
}

// Levels handed over whole draw as level 0's bytes say (uploaded from them), and every level
// reads back as it came, level 0 from the OpenGL side.
TEST(TextureLevels, AdoptedLevelsUploadLevelZeroAndKeepTheRest) {
  auto device = MakeDevice({kSide, kSide});
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(device->CreateTexture(4, 2, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), S_OK);
  std::vector<StoredLevel> levels;
  for (std::uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(level, desc), S_OK);
    levels.push_back({desc, AllocatePixelBlock(desc.width * desc.height * 4)});
    for (std::uint32_t i = 0; i < desc.width * desc.height * 4; ++i) levels.back().bytes[i] = std::uint8_t(i * 7 + level);
  }
  ASSERT_EQ(texture->AdoptLevels(levels), S_OK);
  DrawQuad(*device, texture.get(), {0, 0, kSide, kSide}, 0xFFFFFFFF, kFilterPoint, false);
  EXPECT_EQ(ReadPixel(*device, kSide - 8, kSide - 8).g, std::uint8_t(7 * (4 * 7 + 1)));  // texel (3, 1)
  for (std::uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    SCOPED_TRACE(level);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(level, locked, nullptr, kLockReadOnly), S_OK);
    const std::uint32_t bytes = std::max(4u >> level, 1u) * std::max(2u >> level, 1u) * 4;
    for (std::uint32_t i = 0; i < bytes; ++i) ASSERT_EQ(locked.bits[i], std::uint8_t(i * 7 + level)) << i;
    texture->UnlockRect(level);
  }
}

// Black and white texels stretched over 64 pixels: point sampling shows a hard edge,
// linear magnification a ramp between them.
TEST(TextureMagnification, PointKeepsTexelsLinearBlendsThem) {
  auto device = MakeDevice({kSide, 8});
  auto texture = MakeTexture(*device, 2, 1, PixelFormat::A8R8G8B8, {0, 0, 0, 255, 255, 255, 255, 255});
  for (std::uint32_t filter : {kFilterPoint, kFilterLinear}) {
    DrawQuad(*device, texture.get(), {0, 0, kSide, 8}, 0xFFFFFFFF, filter, false);
    int between = 0;
    for (const Bgrx& p : ReadBack(*device, {0, 4, kSide, 5})) between += p.g != 0 && p.g != 255;
    if (filter == kFilterPoint) {
      EXPECT_EQ(between, 0);
      EXPECT_EQ(ReadPixel(*device, kSide / 2 - 1, 4).g, 0);
      EXPECT_EQ(ReadPixel(*device, kSide / 2, 4).g, 255);
    } else {
      EXPECT_GT(between, kSide / 4);
    }
  }
}

TEST(TextureArguments, BadArgumentsFail) {
  auto device = MakeDevice({16, 16});
  std::shared_ptr<Texture> texture;
  for (auto [width, height, format] : {std::tuple{0u, 16u, PixelFormat::A8R8G8B8}, {16u, 0u, PixelFormat::A8L8},
                                       {100000u, 16u, PixelFormat::A8R8G8B8}, {16u, 16u, PixelFormat::Unknown},
                                       {16u, 16u, PixelFormat::X8R8G8B8}}) {
    EXPECT_LT(device->CreateTexture(width, height, 1, 0, format, Pool::Managed, texture), 0) << width << "x" << height;
    EXPECT_EQ(texture, nullptr);
  }

  ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, PixelFormat::A4R4G4B4, Pool::Managed, texture), S_OK);
  LockedRect locked;
  const Rect outside{8, 8, 17, 12}, empty{4, 4, 4, 8}, negative{-1, 0, 4, 4};
  for (const Rect& rect : {outside, empty, negative}) EXPECT_LT(texture->LockRect(0, locked, &rect, 0), 0);
  EXPECT_LT(texture->LockRect(1, locked, nullptr, 0), 0);
  EXPECT_LT(texture->UnlockRect(0), 0);
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), S_OK);
  EXPECT_LT(texture->LockRect(0, locked, nullptr, 0), 0);
  EXPECT_EQ(texture->UnlockRect(0), S_OK);
  EXPECT_LT(texture->UnlockRect(0), 0);
  SurfaceDesc desc;
  EXPECT_LT(texture->GetLevelDesc(1, desc), 0);
}

}  // namespace
}  // namespace halvarn::test

// The generated sky.jpg and flare.png beside the executables: they load, and the sun sits where the saver watches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_graphics.h"
#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_dither.h"
#include "render/pictures/picture_kernels.h"
#include "render/pictures/picture_loader.h"
#include "render/pictures/picture_scale.h"
#include "render/pictures/prepared_picture.h"
#include "render/texture_levels.h"

namespace halvarn::test {
namespace {

std::string DataFile(const std::string& name) {
  const char* bin = std::getenv("HALVARN_BIN_DIR");
  return std::string(bin != nullptr ? bin : ".") + "/" + name;
}

// The area near the upper left corner whose cover dims the glare, in pixels of a W x H view.
Rect SunRect(std::uint32_t w, std::uint32_t h) {
  return {std::int32_t(w * 10 / 100), std::int32_t(h * 11 / 100), std::int32_t(w * 19 / 100),
          std::int32_t(h * 24 / 100)};
}

bool Inside(const Rect& r, std::uint32_t x, std::uint32_t y) {
  return std::int32_t(x) >= r.left && std::int32_t(x) < r.right && std::int32_t(y) >= r.top && std::int32_t(y) < r.bottom;
}

TEST(GeneratedPicturesTest, SkysBrightestPixelIsInTheSunAreaAtEveryViewSize) {
  for (const auto& [w, h] : {std::pair{320u, 240u}, {800u, 600u}, {1024u, 768u}, {1920u, 1080u}, {2560u, 1440u}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    MemorySurface sky(w, h, PixelFormat::X8R8G8B8);
    ASSERT_EQ(LoadPictureIntoSurface(sky, DataFile("sky.jpg")), S_OK);
    std::uint32_t bestX = 0, bestY = 0, best = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::uint8_t* p = sky.Pixel(x, y);
        if (std::uint32_t(p[0] + p[1] + p[2]) > best) best = p[0] + p[1] + p[2], bestX = x, bestY = y;
      }
    }
    EXPECT_TRUE(Inside(SunRect(w, h), bestX, bestY)) << bestX << ", " << bestY;
    EXPECT_GE(best, 3u * 250u);
  }
}

// Below the sky's own size the JPEG is decoded at a reduced scale before the filter: what
// reaches the screen may differ from the full decode's by a dither step, never visibly.
TEST(GeneratedPicturesTest, ReducedScaleDecodingKeepsTheSkyThatReachesTheScreen) {
  PictureRgba8 full;
  ASSERT_EQ(DecodePictureFile(DataFile("sky.jpg"), full), S_OK);
  for (const auto& [w, h] : {std::pair{320u, 240u}, {1024u, 768u}, {1920u, 1080u}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    MemorySurface loaded(w, h, PixelFormat::X8R8G8B8);
    ASSERT_EQ(LoadPictureIntoSurface(loaded, DataFile("sky.jpg")), S_OK);
    std::vector<std::uint8_t> fromFull(loaded.bytes.size());
    ScalePictureRows(full, w, h, [&](std::uint32_t y, const float* row) {
      StoreDitheredRow(row, w, y, PixelFormat::X8R8G8B8, fromFull.data() + std::size_t{y} * w * 4);
    });
    int worst = 0;
    for (std::size_t i = 0; i < fromFull.size(); ++i) worst = std::max(worst, std::abs(fromFull[i] - loaded.bytes[i]));
    EXPECT_LE(worst, w < full.width ? 4 : 0);  // at the sky's own size the decode is the full one
  }
}

// 64-bit FNV-1a over every byte, level after level for a texture.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// What the loader makes of the shipped pictures, pinned byte for byte: the sky at its own
// size, reduced and enlarged, and the glare's whole chain in each texture format, loaded from
// the file and from a picture prepared ahead, with each set of picture kernels the processor
// runs. Faster filtering or storing must leave every one of these unchanged.
TEST(GeneratedPicturesTest, LoadedPicturesKeepEveryByte) {
  struct Case {
    const char* file;
    std::uint32_t width, height;
    PixelFormat format;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {"sky.jpg", 1920, 1080, PixelFormat::X8R8G8B8, 0xa729e88c86a5bcc1},
      {"sky.jpg", 1366, 768, PixelFormat::X8R8G8B8, 0x69835704335bd2d9},
      {"sky.jpg", 2560, 1440, PixelFormat::X8R8G8B8, 0xaf56e1c7b96342d6},
      {"flare.png", 1920, 1080, PixelFormat::A8R8G8B8, 0x3d5c7c18a86147a0},
      {"flare.png", 1920, 1080, PixelFormat::A4R4G4B4, 0x28623fa55c049ee9},
      {"flare.png", 1920, 1080, PixelFormat::A8L8, 0xd12f6b6e60f4bd88},
  };
  const PictureSimd chosen = PictureSimdInUse();
  for (const PictureSimd simd : {PictureSimd::kSse2, PictureSimd::kAvx2}) {
    if (!UsePictureSimd(simd)) continue;
    for (const Case& c : cases) {
      for (const bool prepared : {false, true}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                     " format " + std::to_string(int(c.format)) + (prepared ? " prepared" : "") +
                     (simd == PictureSimd::kAvx2 ? " AVX2" : " SSE2"));
        const std::string path = DataFile(c.file);
        const SurfaceDesc target{c.format, c.width, c.height};
        std::uint64_t hash = 0;
        if (std::string(c.file) == "sky.jpg") {
          MemorySurface sky(c.width, c.height, c.format);
          ASSERT_EQ(prepared ? LoadPictureIntoSurface(sky, PrepareSurfacePicture(path, target))
                             : LoadPictureIntoSurface(sky, path),
                    S_OK);
          hash = Fnv1a(sky.bytes);
        } else {
          MemoryDevice device;
          std::shared_ptr<Texture> texture;
          ASSERT_EQ(prepared ? LoadPictureTexture(device, PrepareTexturePicture(path, target), texture)
                             : LoadPictureTexture(device, path, c.width, c.height, c.format, texture),
                    S_OK);
          hash = 14695981039346656037ull;
          for (const auto& level : device.made->levels) hash = Fnv1a(level->bytes, hash);
        }
        EXPECT_EQ(hash, c.expected) << std::hex << hash;
      }
    }
  }
  UsePictureSimd(chosen);
}

// The glare as both devices take it (AdoptTextureLevels): its lower levels still to be made
// when handed over, each made at its first lock, the lowest locked first and the preparation
// gone by then, with the pinned bytes of every level.
TEST(GeneratedPicturesTest, GlareLevelsMadeWhenFirstLockedKeepEveryByte) {
  const SurfaceDesc target{PixelFormat::A8R8G8B8, 1920, 1080};
  std::vector<PixelStore> levels;
  ASSERT_EQ(AllocateTextureLevels(target.width, target.height, 0, target.format, levels), S_OK);
  {
    PreparedPicture prepared = PrepareTexturePicture(DataFile("flare.png"), target);
    ASSERT_EQ(prepared.result, S_OK);
    ASSERT_EQ(AdoptTextureLevels(levels, prepared.levels), S_OK);
  }
  std::vector<std::vector<std::uint8_t>> bytes(levels.size());
  for (std::size_t level = levels.size(); level-- > 0;) {
    LockedRect locked;
    ASSERT_EQ(levels[level].Lock(locked, nullptr, kLockReadOnly), S_OK);
    const SurfaceDesc& desc = levels[level].Desc();
    bytes[level].assign(locked.bits, locked.bits + std::size_t{desc.width} * desc.height * 4);
    levels[level].Unlock();
  }
  std::uint64_t hash = 14695981039346656037ull;
  for (const auto& level : bytes) hash = Fnv1a(level, hash);
  EXPECT_EQ(hash, 0x3d5c7c18a86147a0u) << std::hex << hash;
}

TEST(GeneratedPicturesTest, SkyIsDeepBlueOverheadAndPalerTowardTheHorizon) {
  PictureRgba8 sky;
  ASSERT_EQ(DecodePictureFile(DataFile("sky.jpg"), sky), S_OK);
  auto at = [&](std::uint32_t x, std::uint32_t y) { return sky.pixels.get() + (std::size_t{y} * sky.width + x) * 4; };
  const std::uint8_t* top = at(sky.width * 3 / 4, 0);
  const std::uint8_t* bottom = at(sky.width * 3 / 4, sky.height - 1);
  EXPECT_GT(top[2], top[0] + 100);        // blue well above red overhead
  EXPECT_GT(bottom[0] + bottom[1] + bottom[2], top[0] + top[1] + top[2] + 150);
}

TEST(GeneratedPicturesTest, FlareIsOpaqueWhiteAtTheSunAndClearFarFromIt) {
  PictureRgba8 flare;
  ASSERT_EQ(DecodePictureFile(DataFile("flare.png"), flare), S_OK);
  auto at = [&](double fx, double fy) {
    return flare.pixels.get() +
           (std::size_t(fy * flare.height) * flare.width + std::size_t(fx * flare.width)) * 4;
  };
  const std::uint8_t* sun = at(0.145, 0.175);
  EXPECT_EQ(sun[3], 255);
  EXPECT_GE(std::min({sun[0], sun[1], sun[2]}), 235);
  EXPECT_LT(at(0.99, 0.02)[3], 10);  // the top right corner, away from every ray and ghost
  EXPECT_LT(at(0.02, 0.98)[3], 10);
}

}  // namespace
}  // namespace halvarn::test

// LoadPictureIntoSurface and LoadPictureTexture over in-memory surfaces, textures and a device.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_graphics.h"
#include "picture_files.h"
#include "picture_fixtures.h"
#include "render/image_surface.h"
#include "render/pictures/picture_loader.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Its files live in PictureFilesTest's scratch directory; RedBluePng writes a 2 x 1 picture and
// returns its path.
class PictureLoaderTest : public PictureFilesTest {
 protected:
  // Red on the left, blue on the right, opaque.
  std::string RedBluePng() { return Write("sky.png", EncodePng({255, 0, 0, 255, 0, 0, 255, 255}, 2, 1)); }
};

// Copies count bytes starting at pixel (x, y); count can be less than the pixel's size to look at
// its first channels only.
Bytes PixelBytes(const MemorySurface& surface, std::uint32_t x, std::uint32_t y, int count) {
  const std::uint8_t* p = surface.Pixel(x, y);
  return Bytes(p, p + count);
}

// True when no byte of the surface still holds the kUntouched marker, that is, every byte was
// written.
bool AllTouched(const MemorySurface& surface) {
  return std::find(surface.bytes.begin(), surface.bytes.end(), kUntouched) == surface.bytes.end();
}

TEST_F(PictureLoaderTest, SurfaceGetsTheWholePictureStretchedAndPaddingUntouched) {
  // Pitch 24: four 4-byte pixels and 8 bytes of padding, which the load must leave alone.
  MemorySurface surface(4, 3, PixelFormat::X8R8G8B8, 4 * 4 + 8);
  ASSERT_EQ(LoadPictureIntoSurface(surface, RedBluePng()), S_OK);
  EXPECT_EQ(surface.locks, 1);
  // The picture goes in under a single lock of the whole surface, released once.
  EXPECT_EQ(surface.wholeLocks, 1);
  EXPECT_EQ(surface.unlocks, 1);
  for (std::uint32_t y = 0; y < 3; ++y) {
    SCOPED_TRACE(y);
    // Red comes out as B, G, R, A; the 2-pixel row stretched to 4 keeps column 3 blue, on all 3
    // rows.
    EXPECT_EQ(PixelBytes(surface, 0, y, 4), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(PixelBytes(surface, 3, y, 4), (Bytes{0xFF, 0x00, 0x00, 0xFF}));
    const std::uint8_t* row = surface.bytes.data() + y * surface.Pitch();
    EXPECT_EQ(Bytes(row + 16, row + 24), Bytes(8, kUntouched));
  }
}

TEST_F(PictureLoaderTest, SurfaceFillerByteIsOpaqueWhateverThePicturesAlpha) {
  MemorySurface surface(2, 2, PixelFormat::X8R8G8B8);
  // Alpha 64, yet the colour is stored as it is (R 10, G 20, B 30 written 30, 20, 10) and the
  // filler byte is 0xFF, not 64.
  ASSERT_EQ(LoadPictureIntoSurface(surface, Write("glass.png", EncodePng(Repeat(1, 1, {10, 20, 30, 64}), 1, 1))),
            S_OK);
  for (std::size_t i = 0; i < surface.bytes.size(); i += 4) {
    EXPECT_EQ(Bytes(surface.bytes.begin() + i, surface.bytes.begin() + i + 4), (Bytes{30, 20, 10, 0xFF}));
  }
}

TEST_F(PictureLoaderTest, SurfaceFailuresLeaveItUntouchedAndUnlocked) {
  struct Case {
    const char* what;
    MemorySurface surface;
    bool missingFile;
    HRESULT expected;
    int unlocks;
  };
  std::vector<Case> cases;
  // A zero width and an unknown format both fail with E_INVALIDCALL before any lock.
  cases.push_back({"no pixels", MemorySurface(0, 4, PixelFormat::X8R8G8B8), false, E_INVALIDCALL, 0});
  cases.push_back({"unknown format", MemorySurface(4, 4, PixelFormat::Unknown, 16), false, E_INVALIDCALL, 0});
  cases.push_back({"missing file", MemorySurface(4, 4, PixelFormat::X8R8G8B8), true, E_FAIL, 0});
  cases.push_back({"lock refused", MemorySurface(4, 4, PixelFormat::X8R8G8B8), false, E_DEVICELOST, 0});
  // lockResult belongs to the surface, so it is set after the case is built; the refused lock
  // leaves nothing to unlock.
  cases.back().surface.lockResult = E_DEVICELOST;
  // Pitch 12 is less than 4 pixels x 4 bytes: the lock is taken first, so this is the one case
  // expecting an unlock.
  cases.push_back({"pitch shorter than a row", MemorySurface(4, 4, PixelFormat::X8R8G8B8, 12), false,
                   E_INVALIDCALL, 1});
  const std::string picture = RedBluePng();
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadPictureIntoSurface(c.surface, c.missingFile ? Path("absent.jpg") : picture), c.expected);
    EXPECT_EQ(c.surface.unlocks, c.unlocks);
    // Whatever the failure, no byte of the surface is written.
    EXPECT_EQ(c.surface.bytes, Bytes(c.surface.bytes.size(), kUntouched));
  }
}

TEST_F(PictureLoaderTest, TextureIsAManagedFullChainAndKeepsThePicturesAlpha) {
  // Four pixels: opaque red, half-clear green, fully clear blue, and one with alpha 40 whose
  // colour is kept unscaled.
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  MemoryDevice device;
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(LoadPictureTexture(device, Write("flare.png", EncodePng(rgba, 2, 2)), 2, 2, PixelFormat::A8R8G8B8,
                               texture),
            S_OK);
  ASSERT_EQ(texture, device.made);
  // Zero levels asks for the whole chain; no usage flags, in the managed pool.
  EXPECT_EQ(device.requestedLevels, 0u);
  EXPECT_EQ(device.requestedUsage, 0u);
  EXPECT_EQ(device.requestedPool, Pool::Managed);
  // Same size: the bytes are the picture's, only in B, G, R, A order; a transparent pixel's
  // colour is not kept.
  EXPECT_EQ(device.made->levels[0]->bytes, (Bytes{0, 0, 255, 255, 0, 255, 0, 128, 0, 0, 0, 0, 30, 20, 10, 40}));
}

TEST_F(PictureLoaderTest, EveryMipLevelIsFilteredFromTheOneAbove) {
  // Opaque white beside transparent: every level is white at some opacity, and the
  // last, 1 x 1, carries the average opacity.
  const std::string path = Write("flare.png", EncodePng({255, 255, 255, 255, 255, 255, 255, 0}, 2, 1));
  MemoryDevice device;
  std::shared_ptr<Texture> texture;
  ASSERT_EQ(LoadPictureTexture(device, path, 8, 4, PixelFormat::A8R8G8B8, texture), S_OK);
  ASSERT_EQ(device.made->levels.size(), 4u);  // 8 x 4, 4 x 2, 2 x 1, 1 x 1
  for (const auto& level : device.made->levels) {
    EXPECT_TRUE(AllTouched(*level));
    EXPECT_EQ(level->locks, 1);
    EXPECT_EQ(level->unlocks, 1);
  }
  const MemorySurface& top = *device.made->levels[0];
  EXPECT_EQ(PixelBytes(top, 0, 0, 4), (Bytes{255, 255, 255, 255}));
  // Column 7 of the 8 x 4 level comes from the right, transparent source pixel.
  EXPECT_EQ(PixelBytes(top, 7, 3, 1), Bytes{0});  // fully transparent: colour 0
  EXPECT_EQ(top.Pixel(7, 3)[3], 0);
  const MemorySurface& last = *device.made->levels[3];
  EXPECT_EQ(PixelBytes(last, 0, 0, 3), (Bytes{255, 255, 255}));
  // The mean of alphas 255 and 0 is 127.5; the colour stays 255, so the clear pixel's colour does
  // not darken it.
  EXPECT_NEAR(last.Pixel(0, 0)[3], 127.5, 1.0);
}

TEST_F(PictureLoaderTest, TwoByteFormatsGetTheirLayoutsOnEveryLevel) {
  // Alpha 68 is 0x44, and as a nibble exactly 4, since 68 = 4 x 17.
  const std::string path = Write("flare.png", EncodePng(Repeat(4, 4, {255, 255, 255, 68}), 4, 4));
  // Little-endian words: A8L8 stores luminance 0xFF then alpha 0x44; A4R4G4B4's word 0x4FFF is
  // stored FF then 4F.
  const std::vector<std::pair<PixelFormat, Bytes>> cases = {{PixelFormat::A8L8, {0xFF, 0x44}},
                                                            {PixelFormat::A4R4G4B4, {0xFF, 0x4F}}};
  for (const auto& [format, expected] : cases) {
    SCOPED_TRACE(int(format));
    MemoryDevice device;
    std::shared_ptr<Texture> texture;
    ASSERT_EQ(LoadPictureTexture(device, path, 4, 2, format, texture), S_OK);
    // The picture is one uniform colour, so every pixel of every smaller level must hold the same
    // two bytes.
    for (const auto& level : device.made->levels) {
      SurfaceDesc desc;
      ASSERT_EQ(level->GetDesc(desc), S_OK);
      for (std::uint32_t y = 0; y < desc.height; ++y) {
        for (std::uint32_t x = 0; x < desc.width; ++x) EXPECT_EQ(PixelBytes(*level, x, y, 2), expected);
      }
    }
  }
}

TEST_F(PictureLoaderTest, TextureFailuresReturnTheReasonAndNoTexture) {
  struct Case {
    const char* what;
    bool missingFile;
    std::uint32_t width;
    PixelFormat format;
    HRESULT createResult;
    std::size_t failLockLevel;
    HRESULT expected;
    int createCalls;
  };
  // createCalls is 0 where the failure is found before the device is asked (missing file, zero
  // width, unknown format), and 1 where the device refuses the format or a lower level's lock
  // fails.
  const std::vector<Case> cases = {
      {"missing file", true, 8, PixelFormat::A8R8G8B8, S_OK, SIZE_MAX, E_FAIL, 0},
      {"zero width", false, 0, PixelFormat::A8R8G8B8, S_OK, SIZE_MAX, E_INVALIDCALL, 0},
      {"unknown format", false, 8, PixelFormat::Unknown, S_OK, SIZE_MAX, E_INVALIDCALL, 0},
      {"format refused", false, 8, PixelFormat::A4R4G4B4, E_NOTAVAILABLE, SIZE_MAX, E_NOTAVAILABLE, 1},
      {"lock of a lower level refused", false, 8, PixelFormat::A8L8, S_OK, 2, E_DEVICELOST, 1},
  };
  const std::string picture = RedBluePng();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDevice device;
    device.createResult = c.createResult;
    device.failLockLevel = c.failLockLevel;
    // out starts pointing at an unrelated texture, so the test sees each failure reset it to null.
    auto texture = std::make_shared<MemoryTexture>(1, 1, PixelFormat::A8L8);  // a stale one is dropped
    std::shared_ptr<Texture> out = texture;
    EXPECT_EQ(LoadPictureTexture(device, c.missingFile ? Path("absent.png") : picture, c.width, 8, c.format, out),
              c.expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(device.createCalls, c.createCalls);
  }
}

// Colour and alpha changing across a picture that is shrunk on one side and enlarged on the other.
std::vector<std::uint8_t> Gradient(std::uint32_t width, std::uint32_t height) {
  // Each channel is cut to a byte: alpha i x 11 wraps from i = 24 on, 24 x 11 = 264 becoming 8.
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t i = 0; i < width * height; ++i) {
    rgba.insert(rgba.end(),
                {std::uint8_t(i * 7), std::uint8_t(255 - i * 5), std::uint8_t(i * 3), std::uint8_t(i * 11)});
  }
  return rgba;
}

// A picture prepared away from the surface loads as the file itself does: the same bytes
// (padding untouched), locks and results, also into a surface of another size or format
// than it was prepared for, and for a file that cannot be loaded. A surface that adopts
// pixels takes the prepared block itself where it was made for it, with the same bytes.
TEST_F(PictureLoaderTest, PreparedSurfacePicturesLoadAsTheFilesDo) {
  const std::string picture = Write("sky.png", EncodePng(Gradient(12, 3), 12, 3));
  // Too short to hold a header, so decoding it fails.
  const std::string damaged = Write("damaged.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
  // A JPEG at the surface's own size comes from the decoder in the surface's byte order.
  const std::string sky = Write("sky.jpg", EncodeJpeg(Speckled(12, 3), 12, 3, 90));
  struct Case {
    const char* what;
    std::string path;
    SurfaceDesc prepared, loaded;  // the target prepared for, and the surface loaded into
  };
  // In "another size" and "another format" the surface loaded into differs from the target
  // prepared for; the last three cases use a 12 x 3 JPEG prepared at its own size.
  const std::vector<Case> cases = {
      {"four bytes", picture, {PixelFormat::A8R8G8B8, 5, 7}, {PixelFormat::A8R8G8B8, 5, 7}},
      {"no alpha", picture, {PixelFormat::X8R8G8B8, 5, 7}, {PixelFormat::X8R8G8B8, 5, 7}},
      {"two bytes", picture, {PixelFormat::A8L8, 9, 2}, {PixelFormat::A8L8, 9, 2}},
      {"nibbles", picture, {PixelFormat::A4R4G4B4, 9, 2}, {PixelFormat::A4R4G4B4, 9, 2}},
      {"another size", picture, {PixelFormat::X8R8G8B8, 5, 7}, {PixelFormat::X8R8G8B8, 6, 7}},
      {"another format", picture, {PixelFormat::A8L8, 5, 7}, {PixelFormat::X8R8G8B8, 5, 7}},
      {"missing file", Path("absent.png"), {PixelFormat::X8R8G8B8, 5, 7}, {PixelFormat::X8R8G8B8, 5, 7}},
      {"damaged file", damaged, {PixelFormat::X8R8G8B8, 5, 7}, {PixelFormat::X8R8G8B8, 5, 7}},
      {"JPEG at its size", sky, {PixelFormat::X8R8G8B8, 12, 3}, {PixelFormat::X8R8G8B8, 12, 3}},
      {"JPEG at its size with alpha", sky, {PixelFormat::A8R8G8B8, 12, 3}, {PixelFormat::A8R8G8B8, 12, 3}},
      {"JPEG at its size, two bytes", sky, {PixelFormat::A8L8, 12, 3}, {PixelFormat::A8L8, 12, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfaceDesc& d = c.loaded;
    // Pitch width x 4 + 4 leaves at least 4 bytes of padding after each row, more for the 2-byte
    // formats.
    MemorySurface direct(d.width, d.height, d.format, std::int32_t(d.width) * 4 + 4);
    MemorySurface fromPrepared(d.width, d.height, d.format, std::int32_t(d.width) * 4 + 4);
    // Loading the file straight into a surface gives the result, bytes and lock counts the
    // prepared path must match.
    const HRESULT expected = LoadPictureIntoSurface(direct, c.path);
    EXPECT_EQ(LoadPictureIntoSurface(fromPrepared, PrepareSurfacePicture(c.path, c.prepared)), expected);
    EXPECT_EQ(fromPrepared.bytes, direct.bytes);
    for (std::uint32_t y = 0; y < d.height; ++y) {
      // The last 4 bytes of each row are padding and must stay unwritten.
      const std::uint8_t* padding = direct.bytes.data() + (y + 1) * direct.Pitch() - 4;
      EXPECT_EQ(Bytes(padding, padding + 4), Bytes(4, kUntouched)) << y;
    }
    EXPECT_EQ(fromPrepared.locks, direct.locks);
    EXPECT_EQ(fromPrepared.unlocks, direct.unlocks);

    std::shared_ptr<Surface> made;
    // A surface made with no pixels of its own, able to take over a prepared block.
    ASSERT_EQ(ImageSurface::Create(d.width, d.height, d.format, nullptr, made, PixelAdoption::Taken), S_OK);
    auto& adopting = dynamic_cast<ImageSurface&>(*made);
    PreparedPicture prepared = PrepareSurfacePicture(c.path, c.prepared);
    // The first level's block is remembered before prepared is moved from; with no levels there is
    // no block to compare.
    const std::uint8_t* block = prepared.levels.empty() ? nullptr : prepared.levels.front().bytes.get();
    EXPECT_EQ(LoadPictureIntoSurface(adopting, std::move(prepared)), expected);
    // Adoption is expected only on success with the prepared size and format equal to the
    // surface's; "another size" (5 x 7 prepared, 6 x 7 loaded) has its bytes copied instead.
    const bool madeForIt = Succeeded(expected) && c.prepared.width == d.width && c.prepared.height == d.height &&
                           c.prepared.format == d.format;
    EXPECT_EQ(adopting.Pixels().PixelAt(0, 0) == block, madeForIt) << "the prepared block adopted";
    // After a failure there are no adopted rows to compare.
    if (Failed(expected)) continue;
    // Only each row's pixel bytes are compared, since the adopting surface's pitch can differ from
    // direct's.
    const auto rowBytes = std::size_t{d.width} * BytesPerPixel(d.format);
    for (std::uint32_t y = 0; y < d.height; ++y) {
      const std::uint8_t* row = adopting.Pixels().PixelAt(0, static_cast<std::int32_t>(y));
      EXPECT_EQ(Bytes(row, row + rowBytes), Bytes(direct.Pixel(0, y), direct.Pixel(0, y) + rowBytes)) << y;
    }
  }
}

// A device that makes larger levels than asked for (sides rounded up to powers of two) gets
// each level filtered at its own size, as if that size had been asked for, from the file and
// from a prepared picture, whose levels were made for the size asked for.
TEST_F(PictureLoaderTest, ADeviceEnlargingTheChainGetsEveryLevelFilteredAtItsOwnSize) {
  const std::string path = Write("flare.png", EncodePng(Gradient(12, 3), 12, 3));
  MemoryDevice usual;
  std::shared_ptr<Texture> expected;
  // The reference chain: what the usual device makes when 8 x 8 is asked for directly.
  ASSERT_EQ(LoadPictureTexture(usual, path, 8, 8, PixelFormat::A8R8G8B8, expected), S_OK);
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "from the file");
    MemoryDevice enlarging;
    // This device rounds the asked 5 x 7 up to 8 x 8.
    enlarging.powerOfTwoSides = true;
    std::shared_ptr<Texture> texture;
    // The prepared picture's levels were made for 5 x 7, so equal bytes show each level was
    // filtered at the size the device made.
    ASSERT_EQ(prepared ? LoadPictureTexture(enlarging, PrepareTexturePicture(path, {PixelFormat::A8R8G8B8, 5, 7}),
                                            texture)
                       : LoadPictureTexture(enlarging, path, 5, 7, PixelFormat::A8R8G8B8, texture),
              S_OK);
    ASSERT_EQ(enlarging.made->levels.size(), usual.made->levels.size());  // 8 x 8 down to 1 x 1
    for (std::size_t level = 0; level < usual.made->levels.size(); ++level) {
      EXPECT_EQ(enlarging.made->levels[level]->bytes, usual.made->levels[level]->bytes) << "level " << level;
      // Each level is still locked and unlocked exactly once.
      EXPECT_EQ(enlarging.made->levels[level]->locks, 1);
      EXPECT_EQ(enlarging.made->levels[level]->unlocks, 1);
    }
  }
}

}  // namespace
}  // namespace halvarn::test

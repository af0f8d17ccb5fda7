// Which strips lay a texture over the whole view texel for pixel, and what the processor's blend leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/scene_resources.h"
#include "render/view_overlay.h"

namespace halvarn::testing {
namespace {

// The view is 64 by 48; kW and kH give the same size as floats, so the strip's outer corners sit
// exactly on the view's edges.
constexpr Size kView{64, 48};
constexpr float kW = 64, kH = 48;

using Strip = std::vector<GlareVertex>;

// The glare quad's own strip: left bottom, left top, right bottom, right top.
Strip SceneStrip(std::uint32_t diffuse) {
  // Fields run x, y, z, rhw, diffuse, u, v; the top corners (y 0) take texture v 0 and the bottom
  // ones v 1, so texels map upright to pixels.
  return {{0, kH, 0, 1, diffuse, 0, 1}, {0, 0, 0, 1, diffuse, 0, 0}, {kW, kH, 0, 1, diffuse, 1, 1}, {kW, 0, 0, 1, diffuse, 1, 0}};
}

// Reads the strip's vector as raw bytes at the packed vertex stride, so the stride test below can
// compare other strides with this baseline.
std::optional<std::uint8_t> AlphaOf(const Strip& strip) {
  return WholeViewWhiteQuadAlpha(reinterpret_cast<const std::uint8_t*>(strip.data()), sizeof(GlareVertex), kView);
}

TEST(WholeViewWhiteQuad, TakesOnlyStripsThatMeetEachPixelWithItsTexel) {
  struct Case {
    const char* name;
    void (*change)(Strip&);
    bool taken;
  };
  // Reordering keeps the four corners but changes the two triangles: the other diagonal still
  // covers the rectangle, while fan order as a strip gives two triangles that meet along the right
  // side and leave the rest of the view bare.
  const Case cases[] = {
      {"the scene's strip", [](Strip&) {}, true},
      {"the other diagonal", [](Strip& s) { s = {s[1], s[3], s[0], s[2]}; }, true},
      {"a depth inside 0..1", [](Strip& s) { for (auto& v : s) v.z = 0.5f; }, true},
      {"corners in fan order, leaving half the view", [](Strip& s) { s = {s[1], s[3], s[2], s[0]}; }, false},
      {"short of the right edge", [](Strip& s) { s[2].x = s[3].x = kW - 1; }, false},
      {"texture upside down", [](Strip& s) { for (auto& v : s) v.v = 1 - v.v; }, false},
      {"texture half size", [](Strip& s) { for (auto& v : s) v.u /= 2; }, false},
      {"rhw other than 1", [](Strip& s) { for (auto& v : s) v.rhw = 0.5f; }, false},
      {"depth beyond 1, clipped", [](Strip& s) { for (auto& v : s) v.z = 2; }, false},
      {"a tinted colour", [](Strip& s) { for (auto& v : s) v.diffuse = 0x80FF00FFu; }, false},
      {"opacity varying by corner", [](Strip& s) { s[3].diffuse = 0x40FFFFFFu; }, false},
  };
  for (const Case& c : cases) {
    // Every case starts from white at alpha 0x80, so an accepted strip must report 0x80, the top
    // byte of its colour.
    Strip strip = SceneStrip(0x80FFFFFFu);
    c.change(strip);
    const auto alpha = AlphaOf(strip);
    EXPECT_EQ(alpha.has_value(), c.taken) << c.name;
    if (alpha) {
      EXPECT_EQ(*alpha, 0x80) << c.name;
    }
  }
}

TEST(WholeViewWhiteQuad, ReadsVerticesAtTheirStride) {
  const Strip strip = SceneStrip(0x33FFFFFFu);
  // Four filler bytes of 0xEE follow each vertex, so reading at the packed size would land the
  // second and later vertices on filler.
  constexpr std::size_t kStride = sizeof(GlareVertex) + 4;
  std::vector<std::uint8_t> bytes(4 * kStride, 0xEE);
  for (std::size_t i = 0; i < 4; ++i) std::memcpy(&bytes[i * kStride], &strip[i], sizeof(GlareVertex));
  EXPECT_EQ(WholeViewWhiteQuadAlpha(bytes.data(), kStride, kView), 0x33);
  // A stride four bytes short starts each later vertex inside the one before it, so no quad should
  // be recognised.
  EXPECT_FALSE(WholeViewWhiteQuadAlpha(bytes.data(), sizeof(GlareVertex) - 4, kView));
}

// Two rows of three pixels with two bytes of padding after each row, in both images.
TEST(BlendWhiteTintedTexels, KeepsWhatTheBlendMustNotTouch) {
  constexpr Size kSize{3, 2};
  constexpr std::int32_t kPitch = 3 * 4 + 2;
  // Per row the texels are opaque, fully clear and alpha 128, then two padding bytes of 0xAA; the
  // second row is opaque throughout.
  const std::vector<std::uint8_t> texels = {
      10, 20, 30, 255, 40, 50, 60, 0,   70, 80, 90, 128, 0xAA, 0xAA,
      1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255, 0xAA, 0xAA};
  std::vector<std::uint8_t> sky(2 * kPitch);
  // 100 + i makes every pixel byte different, so any stray write shows up.
  for (std::size_t i = 0; i < sky.size(); ++i) sky[i] = static_cast<std::uint8_t>(100 + i);

  std::vector<std::uint8_t> pixels = sky;
  // At opacity 0 nothing may change, whatever each texel's own alpha.
  BlendWhiteTintedTexels(texels.data(), kPitch, 0, pixels.data(), kPitch, kSize, false);
  EXPECT_EQ(pixels, sky) << "opacity 0 changes nothing";

  BlendWhiteTintedTexels(texels.data(), kPitch, 255, pixels.data(), kPitch, kSize, false);
  // Only the three colour bytes are compared; the fourth byte is checked against the sky below.
  EXPECT_TRUE(std::equal(texels.begin(), texels.begin() + 3, pixels.begin())) << "an opaque texel replaces its pixel";
  EXPECT_TRUE(std::equal(sky.begin() + 4, sky.begin() + 8, pixels.begin() + 4)) << "a clear texel leaves its pixel";
  // Byte 8 is the first colour of the third pixel: texel 70 against sky 108, so a blend must fall
  // strictly between them.
  EXPECT_GT(pixels[8], 70) << "a half-clear texel mixes with its pixel";
  EXPECT_LT(pixels[8], sky[8]) << "a half-clear texel mixes with its pixel";
  for (std::int32_t row = 0; row < 2; ++row) {
    // Byte 3 of each pixel, its alpha, keeps the sky's value even where an opaque texel replaced
    // the colour.
    for (int column = 0; column < 3; ++column) EXPECT_EQ(pixels[row * kPitch + 4 * column + 3], sky[row * kPitch + 4 * column + 3]);
    EXPECT_EQ(pixels[row * kPitch + 12], sky[row * kPitch + 12]) << "padding of row " << row;
    EXPECT_EQ(pixels[row * kPitch + 13], sky[row * kPitch + 13]) << "padding of row " << row;
  }
}

// Pixels that arrive red first come out as those that arrive blue first do, at widths that
// take whole groups of four and the rest.
TEST(BlendWhiteTintedTexels, PixelsRedFirstEndBlueFirst) {
  // Width 1 is a remainder alone, 4 is one whole group, and 7 is a group plus three.
  for (const std::int32_t width : {1, 4, 7}) {
    const Size size{width, 3};
    const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> texels(bytes), blueFirst(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
      // Different multipliers, wrapping modulo 256, give texels and pixels unrelated bytes, so a
      // channel mix-up changes the result.
      texels[i] = static_cast<std::uint8_t>(i * 97 + 5);
      blueFirst[i] = static_cast<std::uint8_t>(i * 53 + 200);
    }
    std::vector<std::uint8_t> redFirst = blueFirst;
    // Swapping bytes 0 and 2 of each pixel makes the red-first copy of the same pixels.
    for (std::size_t i = 0; i < bytes; i += 4) std::swap(redFirst[i], redFirst[i + 2]);
    BlendWhiteTintedTexels(texels.data(), 4 * width, 180, blueFirst.data(), 4 * width, size, false);
    // The last argument marks the pixels as red first; the expectation is that they come out in
    // blue-first order, identical to the first call's result.
    BlendWhiteTintedTexels(texels.data(), 4 * width, 180, redFirst.data(), 4 * width, size, true);
    EXPECT_EQ(redFirst, blueFirst) << "width " << width;
  }
}

}  // namespace
}  // namespace halvarn::testing

// Covering a surface with a frame of another size: an exact copy at the same size, otherwise one scale for both directions, centred, never stretched.
#include "view/layer_shell/frame_cover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace halvarn {
namespace {

constexpr std::uint8_t kUntouched = 0xA5;

// A frame whose red grows with x and green with y (4 levels a pixel, from 2 at the first
// pixel's centre): bilinear sampling of it is exact, so a target pixel tells which frame
// position it was taken from.
struct GradientFrame {
  explicit GradientFrame(Size size) : size(size), bytes(static_cast<std::size_t>(size.width) * size.height * 4) {
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = 0; x < size.width; ++x) {
        std::uint8_t* pixel = &bytes[(static_cast<std::size_t>(y) * size.width + x) * 4];
        pixel[0] = 200;
        pixel[1] = static_cast<std::uint8_t>(4 * y + 2);
        pixel[2] = static_cast<std::uint8_t>(4 * x + 2);
        pixel[3] = 0;
      }
    }
  }
  FramePixels Pixels() const { return {bytes.data(), size.width * 4, size}; }
  Size size;
  std::vector<std::uint8_t> bytes;
};

struct Target {
  // Rows padded by 8 bytes, which must stay untouched.
  explicit Target(Size size) : size(size), pitch(size.width * 4 + 8), bytes(static_cast<std::size_t>(pitch) * size.height, kUntouched) {}
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const { return &bytes[static_cast<std::size_t>(y) * pitch + x * 4]; }
  Size size;
  std::int32_t pitch;
  std::vector<std::uint8_t> bytes;
};

TEST(CoverWithFrame, TheSameSizeIsAnExactCopyThatLeavesThePaddingAlone) {
  const GradientFrame frame({13, 7});
  Target target({13, 7});
  CoverWithFrame(frame.Pixels(), target.bytes.data(), target.pitch, target.size);
  for (std::int32_t y = 0; y < 7; ++y) {
    for (std::int32_t x = 0; x < 13; ++x) {
      for (int c = 0; c < 4; ++c) ASSERT_EQ(target.At(x, y)[c], frame.bytes[(y * 13 + x) * 4 + c]) << x << "," << y;
    }
    for (int c = 0; c < 8; ++c) ASSERT_EQ(target.At(13, y)[c], kUntouched);
  }
}

// The frame position each target pixel shows follows from one scale (the smallest covering
// the target) and the centres lying on each other; a stretched picture would give each
// direction a scale of its own.
TEST(CoverWithFrame, AnotherSizeIsCoveredWithOneScaleAndTheCentresTogether) {
  const struct {
    Size frame, target;
  } cases[] = {
      {{32, 32}, {64, 32}},   // wider: the top and bottom are cut
      {{32, 32}, {32, 64}},   // taller: the sides are cut
      {{40, 30}, {100, 25}},  // 4:3 on 4:1, enlarged 2.5 times
      {{60, 40}, {30, 30}},   // reduced: the sides are cut
  };
  for (const auto& c : cases) {
    const GradientFrame frame(c.frame);
    Target target(c.target);
    CoverWithFrame(frame.Pixels(), target.bytes.data(), target.pitch, target.size);
    const double scale = std::max(static_cast<double>(c.target.width) / c.frame.width,
                                  static_cast<double>(c.target.height) / c.frame.height);
    const double left = (c.frame.width - c.target.width / scale) / 2;
    const double top = (c.frame.height - c.target.height / scale) / 2;
    // Pixels away from the frame's edges, where the edge padding bends the gradient.
    for (std::int32_t y = c.target.height / 4; y < c.target.height * 3 / 4; ++y) {
      for (std::int32_t x = c.target.width / 4; x < c.target.width * 3 / 4; ++x) {
        const double frameX = (x + 0.5) / scale + left;  // in frame pixels, 0 at its left edge
        const double frameY = (y + 0.5) / scale + top;
        const std::uint8_t* pixel = target.At(x, y);
        ASSERT_NEAR(pixel[2], 4 * frameX, 1.5) << c.target.width << "x" << c.target.height << " at " << x << "," << y;
        ASSERT_NEAR(pixel[1], 4 * frameY, 1.5) << c.target.width << "x" << c.target.height << " at " << x << "," << y;
        ASSERT_EQ(pixel[0], 200);
      }
    }
  }
}

TEST(CoverWithFrame, AnEmptyFrameOrTargetWritesNothing) {
  const GradientFrame frame({8, 8});
  Target target({8, 8});
  CoverWithFrame({nullptr, 32, {8, 8}}, target.bytes.data(), target.pitch, target.size);
  CoverWithFrame({frame.bytes.data(), 32, {0, 8}}, target.bytes.data(), target.pitch, target.size);
  CoverWithFrame(frame.Pixels(), target.bytes.data(), target.pitch, {8, 0});
  for (const std::uint8_t byte : target.bytes) ASSERT_EQ(byte, kUntouched);
}

}  // namespace
}  // namespace halvarn

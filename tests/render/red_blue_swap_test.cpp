// Red and blue swapped in rows of pixels, as read-backs need them.
#include <gtest/gtest.h>

#include <vector>

#include "render/red_blue_swap.h"

namespace halvarn::testing {
namespace {

// Rows of every width from 1 to 9 pixels, so that whole groups of four and the rest both
// run, copied elsewhere and in place.
TEST(CopySwappingRedAndBlue, SwapsTheFirstAndThirdByteOfEveryPixel) {
  for (std::size_t count = 1; count <= 9; ++count) {
    std::vector<std::uint8_t> from(4 * count), want(4 * count);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t pixel = 0; pixel < count; ++pixel) {
      const std::uint8_t* f = &from[4 * pixel];
      want[4 * pixel] = f[2], want[4 * pixel + 1] = f[1], want[4 * pixel + 2] = f[0], want[4 * pixel + 3] = f[3];
    }
    std::vector<std::uint8_t> to(4 * count + 1, 0xEE);
    CopySwappingRedAndBlue(from.data(), to.data(), count);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), to.begin())) << count << " pixels";
    EXPECT_EQ(to.back(), 0xEE) << count << " pixels: nothing written past them";
    CopySwappingRedAndBlue(from.data(), from.data(), count);
    EXPECT_EQ(from, want) << count << " pixels in place";
  }
}

}  // namespace
}  // namespace halvarn::testing

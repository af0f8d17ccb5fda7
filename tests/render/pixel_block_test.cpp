// Pixel blocks: zeroed, usable to the last byte, huge-page aligned when screen-sized, and a clear null for sizes no memory holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "render/pixel_block.h"

namespace halvarn::test {
namespace {

TEST(PixelBlockTest, BlocksOfEverySizeStartZeroedAndHoldTheirLastByte) {
  // Heap-sized, either side of the huge-page threshold, and a 1920 x 1080 x 4 screenful
  // that is no multiple of it.
  for (const std::size_t bytes : {std::size_t{1}, kHugePageBytes - 1, kHugePageBytes, std::size_t{1920 * 1080 * 4}}) {
    SCOPED_TRACE(bytes);
    PixelBlock block = AllocatePixelBlock(bytes);
    ASSERT_NE(block, nullptr);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    block[bytes - 1] = 0xA5;
    EXPECT_EQ(block[bytes - 1], 0xA5);
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes >= kHugePageBytes) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kHugePageBytes, 0u);
#endif
  }
}

TEST(PixelBlockTest, NoBytesOrMoreThanAnyMemoryGivesNull) {
  EXPECT_EQ(AllocatePixelBlock(0), nullptr);
  EXPECT_EQ(AllocatePixelBlock(std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(AllocatePixelBlock(std::numeric_limits<std::size_t>::max() / 2 + 1), nullptr);
}

}  // namespace
}  // namespace halvarn::test

// Pixel blocks: zeroed, usable to the last byte, huge-page aligned when screen-sized, and a clear null for sizes no memory holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/pixel_block.h"

namespace halvarn::test {
namespace {

TEST(PixelBlockTest, BlocksOfEverySizeStartZeroedAndHoldTheirLastByte) {
  // Heap-sized, either side of the huge-page threshold, and a 1920 x 1080 x 4 screenful
  // that is no multiple of it.
  for (const std::size_t bytes :
       {std::size_t{1}, kMappedBlockBytes, kHugePageBytes - 1, kHugePageBytes, std::size_t{1920 * 1080 * 4}}) {
    SCOPED_TRACE(bytes);
    PixelBlock block = AllocatePixelBlock(bytes);
    ASSERT_NE(block, nullptr);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < bytes; ++i) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    block[bytes - 1] = 0xA5;
    EXPECT_EQ(block[bytes - 1], 0xA5);
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes >= kHugePageBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kHugePageBytes, 0u);
    }
#endif
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// A texture's lower levels (a 1920 x 1080 level 1 is just under 2 MiB) are mapped apart even
// after the C library has raised its mapping threshold at a large block's free, so they are
// never heap memory zeroed by a fill pass only to be replaced.
TEST(PixelBlockTest, MidSizedBlocksAreMappedWhateverTheHeapDoes) {
  void* volatile large = std::malloc(std::size_t{6} << 20);
  std::free(large);
  for (const std::size_t bytes : {kMappedBlockBytes, std::size_t{960 * 540 * 4}}) {
    SCOPED_TRACE(bytes);
    PixelBlock block = AllocatePixelBlock(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(block.get_deleter().mappedBytes, bytes);
  }
  EXPECT_EQ(AllocatePixelBlock(kMappedBlockBytes - 1).get_deleter().mappedBytes, 0u);
}
#endif

// A 1920 x 1080 x 4 mip chain's sizes: each block zeroed, apart from the others, usable to its
// last byte also after the others are freed; a lone small block and refusals too.
TEST(PixelBlockTest, BlocksTakenTogetherAreEachTheirOwn) {
  std::vector<std::size_t> chain;
  for (std::size_t w = 1920, h = 1080; w > 0 || h > 0; w /= 2, h /= 2) chain.push_back(std::max<std::size_t>(w, 1) * std::max<std::size_t>(h, 1) * 4);
  for (const std::vector<std::size_t>& sizes : {chain, std::vector<std::size_t>{3}}) {
    SCOPED_TRACE(sizes.size());
    std::vector<PixelBlock> blocks = AllocatePixelBlocks(sizes);
    ASSERT_EQ(blocks.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      ASSERT_NE(blocks[i], nullptr);
      for (std::size_t j = 0; j < sizes[i]; ++j) ASSERT_EQ(blocks[i][j], 0) << i << " byte " << j;
      std::fill_n(blocks[i].get(), sizes[i], std::uint8_t(i + 1));
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (sizes.size() > 1) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[0].get()) % kHugePageBytes, 0u);
    }
#endif
    blocks.front().reset();
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      EXPECT_EQ(std::count(blocks[i].get(), blocks[i].get() + sizes[i], std::uint8_t(i + 1)), std::ptrdiff_t(sizes[i])) << i;
    }
  }
  EXPECT_TRUE(AllocatePixelBlocks({16, 0}).empty());
  EXPECT_TRUE(AllocatePixelBlocks({std::numeric_limits<std::size_t>::max() / 2, std::numeric_limits<std::size_t>::max() / 2}).empty());
}

TEST(PixelBlockTest, NoBytesOrMoreThanAnyMemoryGivesNull) {
  EXPECT_EQ(AllocatePixelBlock(0), nullptr);
  EXPECT_EQ(AllocatePixelBlock(std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(AllocatePixelBlock(std::numeric_limits<std::size_t>::max() / 2 + 1), nullptr);
}

}  // namespace
}  // namespace halvarn::test

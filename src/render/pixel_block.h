// Zeroed memory blocks for pixels, screen-sized ones backed by 2 MiB pages where the system allows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvarn {

// Blocks of at least this many bytes are mapped on their own, 2 MiB aligned, and offered to
// the kernel as huge pages: a 1920 x 1080 x 4 screenful then faults in 4 times, not 2,025.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Blocks of at least this many bytes (and fewer than kHugePageBytes) are mapped on their own in
// ordinary pages, which stay untouched until written, whatever the C library's heap does.
inline constexpr std::size_t kMappedBlockBytes = std::size_t{128} << 10;

struct PixelBlockFree {
  std::size_t mappedBytes = 0;  // 0: from the heap
  void operator()(std::uint8_t* bytes) const;
};
using PixelBlock = std::unique_ptr<std::uint8_t[], PixelBlockFree>;

// Offers the whole 2 MiB pages inside [bytes, bytes + size) to the kernel as huge pages, for
// memory from elsewhere (a growing vector) that is about to be written through for the first
// time. Only a hint: nothing changes where huge pages are off.
void PreferHugePages(void* bytes, std::size_t size);

// bytes zero bytes (the pages come zeroed from the system: no fill pass); null when memory
// runs out or bytes is 0. Where huge pages are off or refused, the block still works with
// ordinary pages.
PixelBlock AllocatePixelBlock(std::size_t bytes);

// Zeroed blocks of the given sizes, each freed on its own, laid one after another on pages of
// their own in one huge-page mapping when together they fill a huge page: a mip chain's small
// levels then fault in with the large one, not 4 KiB at a time. Empty when a size is 0 or
// memory runs out.
std::vector<PixelBlock> AllocatePixelBlocks(const std::vector<std::size_t>& sizes);

}  // namespace halvarn

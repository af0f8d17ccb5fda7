// Zeroed pixel blocks: small ones from the heap, large ones mapped 2 MiB aligned with a huge-page hint.
#include "render/pixel_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace halvarn {

void PixelBlockFree::operator()(std::uint8_t* bytes) const {
  if (mappedBytes != 0) {
    ::munmap(bytes, mappedBytes);
  } else {
    std::free(bytes);
  }
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer guards heap blocks only: every block comes from the heap, so an overrun
// of a screenful is still caught.
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
}  // namespace

void PreferHugePages(void* bytes, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t mask = kHugePageBytes - 1;
  const std::uintptr_t first = (start + mask) & ~mask;
  const std::uintptr_t end = (start + size) & ~mask;
  if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

PixelBlock AllocatePixelBlock(std::size_t bytes) {
  // No object may span more than half the address space (pointer differences must fit).
  if (bytes == 0 || bytes > static_cast<std::size_t>(PTRDIFF_MAX)) return nullptr;
  if (!kMapLargeBlocks || bytes < kHugePageBytes) return PixelBlock(static_cast<std::uint8_t*>(std::calloc(bytes, 1)), PixelBlockFree{});
  // Whole huge pages, so the tail is one too; the slack that aligns the start is given back.
  const std::size_t mapped = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  const std::size_t reserved = mapped + kHugePageBytes;
  void* area = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) ::munmap(area, aligned - start);
  if (const std::size_t tail = start + reserved - (aligned + mapped); tail > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  }
  auto* block = reinterpret_cast<std::uint8_t*>(aligned);
  PreferHugePages(block, mapped);
  return PixelBlock(block, PixelBlockFree{mapped});
}

}  // namespace halvarn

// Zeroed pixel blocks: small ones from the heap, large ones, alone or several together, mapped 2 MiB aligned with a huge-page hint.
#include "render/pixel_block.h"

#include <sys/mman.h>
#include <unistd.h>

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

namespace {
// Whole ordinary pages mapped on their own; null when memory runs out.
std::uint8_t* MapPages(std::size_t mapped) {
  void* area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return area == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(area);
}

// An area of mapped bytes (a multiple of kHugePageBytes), 2 MiB aligned and offered as huge
// pages; null when memory runs out.
std::uint8_t* MapHugePageArea(std::size_t mapped) {
  // The slack that aligns the start is given back.
  const std::size_t reserved = mapped + kHugePageBytes;
  std::uint8_t* area = MapPages(reserved);
  if (area == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) ::munmap(area, aligned - start);
  if (const std::size_t tail = start + reserved - (aligned + mapped); tail > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  }
  auto* block = reinterpret_cast<std::uint8_t*>(aligned);
  PreferHugePages(block, mapped);
  return block;
}

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

bool Allocatable(std::size_t bytes) {
  // No object may span more than half the address space (pointer differences must fit).
  return bytes != 0 && bytes <= static_cast<std::size_t>(PTRDIFF_MAX);
}
}  // namespace

PixelBlock AllocatePixelBlock(std::size_t bytes) {
  if (!Allocatable(bytes)) return nullptr;
  if (!kMapLargeBlocks || bytes < kMappedBlockBytes) {
    return PixelBlock(static_cast<std::uint8_t*>(std::calloc(bytes, 1)), PixelBlockFree{});
  }
  if (bytes < kHugePageBytes) {
    // The heap would hand out used memory and zero it (once the C library has raised its own
    // mapping threshold, blocks of up to several MiB come from the heap): a texture's levels,
    // most of them replaced unread by prepared ones, then cost a fill pass and their faults.
    const std::size_t mapped = RoundUp(bytes, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    std::uint8_t* block = MapPages(mapped);
    return block ? PixelBlock(block, PixelBlockFree{mapped}) : nullptr;
  }
  // Whole huge pages, so the tail is one too.
  const std::size_t mapped = RoundUp(bytes, kHugePageBytes);
  std::uint8_t* block = MapHugePageArea(mapped);
  return block ? PixelBlock(block, PixelBlockFree{mapped}) : nullptr;
}

std::vector<PixelBlock> AllocatePixelBlocks(const std::vector<std::size_t>& sizes) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t total = 0;
  for (const std::size_t bytes : sizes) {
    if (!Allocatable(bytes) || RoundUp(bytes, page) > static_cast<std::size_t>(PTRDIFF_MAX) - total) return {};
    total += RoundUp(bytes, page);
  }
  std::vector<PixelBlock> blocks;
  blocks.reserve(sizes.size());  // nothing to throw once the area is mapped
  if (!kMapLargeBlocks || total < kHugePageBytes) {
    for (const std::size_t bytes : sizes) {
      blocks.push_back(AllocatePixelBlock(bytes));
      if (!blocks.back()) return {};
    }
    return blocks;
  }
  const std::size_t mapped = RoundUp(total, kHugePageBytes);
  std::uint8_t* area = MapHugePageArea(mapped);
  if (area == nullptr) return {};
  // Each block is freed on its own, the last one with the area's unused tail.
  std::size_t offset = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::size_t own = i + 1 < sizes.size() ? RoundUp(sizes[i], page) : mapped - offset;
    blocks.emplace_back(area + offset, PixelBlockFree{own});
    offset += own;
  }
  return blocks;
}

}  // namespace halvarn

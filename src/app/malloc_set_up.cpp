// malloc set up for the start: one arena, the heap's free top on huge pages.
#include "app/malloc_set_up.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "render/pixel_block.h"

namespace halvarn {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcMalloc = false;
#else
constexpr bool kGlibcMalloc = true;
#endif

// The free stretch left at the heap's top, from a 2 MiB boundary: /s uses about 3 MiB of heap
// by its first frame, so two huge pages hold it (the process's resident size grows by about
// 3 MB, as the huge pages are resident whole).
constexpr std::size_t kHeapReserve = 2 * kHugePageBytes;
// Asked of the heap: the stretch up to its first 2 MiB boundary, then the reserve.
constexpr std::size_t kHeapAsked = kHugePageBytes + kHeapReserve;

std::uintptr_t RoundUpToHugePage(std::uintptr_t address) {
  return (address + kHugePageBytes - 1) & ~std::uintptr_t{kHugePageBytes - 1};
}

// glibc maps blocks at or above its threshold on their own and raises the threshold to the
// size of the first such block freed (and its trim threshold to twice that), as the process
// would anyway at its first large free. After that a block of kHeapAsked comes from the heap
// (the mapping, whole pages, was larger than the heap chunk of the same request), and freed
// it stays as the heap's free top, untouched but for a header. Setting the thresholds with
// mallopt instead fixes them for good and maps every later large block anew: that cost the
// start hundreds more page faults.
void ReserveHeapTopAsHugePages() {
  // Volatile: a compiler may drop a malloc whose block is freed unused.
  void* volatile mapped = std::malloc(kHeapAsked);
  std::free(mapped);
  void* top = std::malloc(kHeapAsked);
  if (top == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(top);
  const bool inHeap = start + kHeapAsked <= reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(top);
  if (!inHeap) return;
  // The stretch below the boundary would otherwise be handed out, and faulted in 4 KiB
  // pages, first: a block that is never written holds it for the process's life (address
  // space, no memory). A chunk is its request plus 8 header bytes, rounded to 16, so the
  // next chunk's header sits just below the boundary.
  const std::uintptr_t boundary = RoundUpToHugePage(start);
  if (boundary - start >= 1024) {
    static void* belowBoundary = std::malloc(boundary - start - 8);
    if (belowBoundary != top) {
      std::free(belowBoundary);
      belowBoundary = nullptr;
    }
  }
  PreferHugePages(reinterpret_cast<void*>(boundary), start + kHeapAsked - boundary);
}
}  // namespace

void SetUpMallocForStart() {
  if (!kGlibcMalloc) return;
  // Every thread's small blocks from the one heap: the picture threads' freed memory then
  // serves the user-interface thread, where arenas of their own each faulted in fresh pages.
  // Large blocks are mapped apart and most small ones come from each thread's cache, so the
  // shared lock is seldom taken.
  ::mallopt(M_ARENA_MAX, 1);
  ReserveHeapTopAsHugePages();
}

}  // namespace halvarn

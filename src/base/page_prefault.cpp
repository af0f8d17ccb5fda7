// One system call where the kernel offers it, then a write a page from user space.
#include "base/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace halvarn {

void PrefaultForWriting(void* begin, std::size_t bytes) {
  if (!begin || bytes == 0) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
#ifdef MADV_POPULATE_WRITE
  // Fills the page tables in one call (without it each write below faults on its own).
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
  // A virtual machine that shadows the page tables (PVM, or KVM without nested paging) still
  // takes an exit on each page's first use from user space after the call: about 10 µs a page,
  // 20 ms for a 1920 x 1080 image, which this write takes here rather than the first frame.
  // Each page's first byte inside the range, rewritten with its own value.
  for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(begin); at < end; at = (at & ~(page - 1)) + page) {
    auto* byte = reinterpret_cast<volatile unsigned char*>(at);
    *byte = *byte;
  }
}

}  // namespace halvarn

// Faulting a buffer's pages in ahead of the writes that would otherwise fault them one by one.
#pragma once
#include <cstddef>

namespace halvarn {

// Makes every page of [begin, begin + bytes) present and writable, its contents unchanged, so
// that later writes take no page faults: one madvise(MADV_POPULATE_WRITE) on Linux 5.14 and
// later, then one write per page of the byte already there (which takes the faults on older
// kernels, and a shadowing hypervisor's first-use exits), so it must not race with other
// writers of the buffer. Partial pages at either end are included.
void PrefaultForWriting(void* begin, std::size_t bytes);

}  // namespace halvarn

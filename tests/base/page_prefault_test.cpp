// Prefaulting for writing: later writes take no page faults, and the contents stay.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "base/page_prefault.h"

namespace halvarn {
namespace {

long MinorFaultsOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// Shared memory like the window system's images: pages the first write would fault in.
TEST(PageFaults, WritesAfterPrefaultTakeNoneAndContentsStay) {
  const long page = sysconf(_SC_PAGESIZE);
  constexpr int kPages = 64;
  auto* memory = static_cast<unsigned char*>(
      mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(memory, MAP_FAILED);
  // A range that starts and ends inside a page, one of them written before.
  memory[page + 5] = 0xA5;
  unsigned char* begin = memory + page + 3;
  const std::size_t bytes = (kPages - 2) * page;
  PrefaultForWriting(begin, bytes);
  EXPECT_EQ(memory[page + 5], 0xA5);
  EXPECT_EQ(memory[2 * page], 0);

  const long before = MinorFaultsOfThisThread();
  std::memset(begin, 0x5A, bytes);
  const long faults = MinorFaultsOfThisThread() - before;
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's memset first reads the range's shadow, an eighth of its size, which
  // faults in on that first touch; those faults are the sanitizer's, not the window image's.
  const long allowed = 4 + static_cast<long>(bytes / 8 / page) + 2;
#else
  const long allowed = 4;
#endif
  EXPECT_LT(faults, allowed) << "of " << kPages - 1 << " pages written";
  munmap(memory, kPages * page);
}

TEST(PageFaults, NothingToDoForAnEmptyRange) {
  PrefaultForWriting(nullptr, 4096);
  unsigned char byte = 7;
  PrefaultForWriting(&byte, 0);
  EXPECT_EQ(byte, 7);
}

}  // namespace
}  // namespace halvarn

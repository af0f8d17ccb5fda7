// The saver's malloc set-up: one arena, and the heap's free top on huge pages where the next blocks land.
#include "app/malloc_set_up.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace halvarn {
namespace {

struct HeapArea {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool hugePages = false;  // offered as huge pages (madvise), whatever the system then does
};

// The [heap] areas of this process, from /proc/self/smaps.
std::vector<HeapArea> HeapAreas() {
  std::vector<HeapArea> areas;
  std::ifstream smaps("/proc/self/smaps");
  bool inHeap = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.find("[heap]") != std::string::npos) {
      std::istringstream range(line);
      HeapArea area;
      char dash = 0;
      range >> std::hex >> area.begin >> dash >> area.end;
      areas.push_back(area);
      inHeap = true;
    } else if (line.rfind("VmFlags:", 0) == 0) {
      if (inHeap) areas.back().hugePages = line.find(" hg") != std::string::npos;
      inHeap = false;
    }
  }
  return areas;
}

const HeapArea* AreaOf(const std::vector<HeapArea>& areas, const void* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  for (const HeapArea& area : areas) {
    if (address >= area.begin && address < area.end) return &area;
  }
  return nullptr;
}

TEST(MallocSetUp, NextBlocksOfEveryThreadLandOnTheHugePageHeapTop) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's malloc is its own";
#endif
  SetUpMallocForStart();
  // Volatile, so that the compiler keeps allocations it could see are never used.
  void* volatile first = std::malloc(1 << 20);
  void* volatile fromThread = nullptr;
  std::thread([&] { fromThread = std::malloc(200); }).join();
  void* volatile large = std::malloc(std::size_t{64} << 20);

  const std::vector<HeapArea> areas = HeapAreas();
  const HeapArea* top = AreaOf(areas, first);
  ASSERT_NE(top, nullptr) << "not from the heap";
  EXPECT_TRUE(top->hugePages);
  EXPECT_EQ(top->begin % (std::uintptr_t{2} << 20), 0u);
  EXPECT_GE(top->end - top->begin, std::uintptr_t{4} << 20);
  // The first block sits right at the boundary: nothing below it is faulted in 4 KiB pages.
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(first) - top->begin, 64u);
  // One arena: another thread's block comes from the same heap.
  EXPECT_NE(AreaOf(areas, fromThread), nullptr);
  // Large blocks are still mapped apart, given back whole when freed.
  EXPECT_EQ(AreaOf(areas, large), nullptr);
  std::free(first);
  std::free(fromThread);
  std::free(large);
}

}  // namespace
}  // namespace halvarn

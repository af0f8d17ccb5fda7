// Handing prepared level bytes to a texture's chain: taken whole when they match, refused untouched when not.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "render/texture_levels.h"

namespace halvarn::test {
namespace {

// levels each of the chain's sizes and format, every byte of level n set to n + 1.
std::vector<StoredLevel> Offered(const std::vector<PixelStore>& levels) {
  std::vector<StoredLevel> offered;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    const SurfaceDesc& desc = levels[level].Desc();
    const std::size_t bytes = std::size_t{desc.width} * desc.height * BytesPerPixel(desc.format);
    offered.push_back({desc, AllocatePixelBlock(bytes)});
    std::memset(offered.back().bytes.get(), int(level + 1), bytes);
  }
  return offered;
}

TEST(TextureLevelsTest, AdoptedBytesBecomeEachLevelsPixelsAsAChange) {
  std::vector<PixelStore> levels;
  ASSERT_EQ(AllocateTextureLevels(5, 3, 0, PixelFormat::A8L8, levels), S_OK);  // 5 x 3, 2 x 1, 1 x 1
  std::vector<StoredLevel> offered = Offered(levels);
  std::vector<const std::uint8_t*> blocks;
  std::vector<std::uint64_t> stamps;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    blocks.push_back(offered[level].bytes.get());
    stamps.push_back(levels[level].ContentStamp());
  }
  ASSERT_EQ(AdoptTextureLevels(levels, offered), S_OK);
  for (std::size_t level = 0; level < levels.size(); ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(levels[level].PixelAt(0, 0), blocks[level]);  // taken, not copied
    EXPECT_EQ(offered[level].bytes, nullptr);
    EXPECT_NE(levels[level].ContentStamp(), stamps[level]);
    LockedRect locked;
    ASSERT_EQ(levels[level].Lock(locked, nullptr, kLockReadOnly), S_OK);
    EXPECT_EQ(locked.pitch, std::int32_t(levels[level].Desc().width * 2));
    EXPECT_EQ(locked.bits[locked.pitch - 1], level + 1);
    levels[level].Unlock();
  }
}

TEST(TextureLevelsTest, LevelsThatDoNotMatchOrALockedLevelTakeNothing) {
  struct Case {
    const char* what;
    std::function<void(std::vector<PixelStore>&, std::vector<StoredLevel>&)> spoil;
  };
  const std::vector<Case> cases = {
      {"one level short", [](auto&, auto& offered) { offered.pop_back(); }},
      {"another format", [](auto&, auto& offered) { offered[1].desc.format = PixelFormat::A4R4G4B4; }},
      {"another width", [](auto&, auto& offered) { offered[2].desc.width = 2; }},
      {"a level without bytes", [](auto&, auto& offered) { offered[1].bytes.reset(); }},
      {"a lower level locked",
       [](auto& levels, auto&) {
         LockedRect locked;
         ASSERT_EQ(levels[2].Lock(locked, nullptr, 0), S_OK);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PixelStore> levels;
    ASSERT_EQ(AllocateTextureLevels(4, 4, 0, PixelFormat::A8L8, levels), S_OK);
    std::vector<StoredLevel> offered = Offered(levels);
    c.spoil(levels, offered);
    const std::uint8_t* top = levels[0].PixelAt(0, 0);
    EXPECT_EQ(AdoptTextureLevels(levels, offered), E_INVALIDCALL);
    EXPECT_EQ(levels[0].PixelAt(0, 0), top);
    EXPECT_NE(offered[0].bytes, nullptr);
  }
}

// Writes every byte of a level as its number + 1, counting its calls; runs out of memory on
// the first call when told to.
class CountingMaker final : public LevelMaker {
 public:
  explicit CountingMaker(bool failFirst) : failFirst_(failFirst) {}
  void Make(std::uint32_t level, std::uint8_t* bytes) override {
    ++calls;
    if (failFirst_ && calls == 1) throw std::bad_alloc();
    std::memset(bytes, int(level + 1), made);
  }
  int calls = 0;
  std::size_t made = 0;

 private:
  bool failFirst_;
};

TEST(TextureLevelsTest, PendingLevelIsMadeAtItsFirstLockOnly) {
  std::vector<PixelStore> levels;
  ASSERT_EQ(AllocateTextureLevels(4, 2, 0, PixelFormat::A8L8, levels), S_OK);  // 4 x 2, 2 x 1, 1 x 1
  const auto maker = std::make_shared<CountingMaker>(true);
  maker->made = 2 * 2;  // level 1: 2 x 1 pixels of 2 bytes
  std::vector<StoredLevel> offered = Offered(levels);
  offered[1].pending = {maker, 1};
  offered[2].pending = {maker, 2};
  ASSERT_EQ(AdoptTextureLevels(levels, offered), S_OK);
  EXPECT_EQ(maker->calls, 0);  // handed over, not made

  LockedRect locked;
  EXPECT_EQ(levels[1].Lock(locked, nullptr, kLockReadOnly), E_OUTOFMEMORY);  // memory ran out while making it
  EXPECT_FALSE(levels[1].IsLocked());
  ASSERT_EQ(levels[1].Lock(locked, nullptr, kLockReadOnly), S_OK);  // made on the next try
  EXPECT_EQ(maker->calls, 2);
  EXPECT_EQ(locked.bits[3], 2);
  levels[1].Unlock();
  ASSERT_EQ(levels[1].Lock(locked, nullptr, 0), S_OK);  // made once
  levels[1].Unlock();
  EXPECT_EQ(maker->calls, 2);

  // Fresh pixels in place of pending ones are never made over.
  ASSERT_EQ(levels[2].Allocate(1, 1, PixelFormat::A8L8), S_OK);
  ASSERT_EQ(levels[2].Lock(locked, nullptr, kLockReadOnly), S_OK);
  EXPECT_EQ(locked.bits[0], 0);
  levels[2].Unlock();
  EXPECT_EQ(maker->calls, 2);
}

}  // namespace
}  // namespace halvarn::test

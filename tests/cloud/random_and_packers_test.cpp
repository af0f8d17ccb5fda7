// The random sequence and the byte layout of each texel packer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "cloud/shared_random.h"
#include "cloud/texel_packers.h"

namespace halvarn {
namespace {

TEST(SharedRandomTest, StartsFromStateOne) {
  // The well-known start of this generator from state 1.
  const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  RandomSequence sequence;
  for (std::int32_t value : expected) EXPECT_EQ(sequence.Next(), value);
}

// A seed starts the same sequence elsewhere.
TEST(SharedRandomTest, ASeedStartsElsewhere) {
  EXPECT_EQ(RandomSequence(1).Next(), 41);  // state 1 is the unseeded start
  const std::int32_t first = RandomSequence(0xC0FFEE).Next();
  EXPECT_EQ(RandomSequence(0xC0FFEE).Next(), first);
  EXPECT_NE(first, 41);
}

// Two monitors' savers start in the same moment with neighbouring process ids, or one
// after the other with the same id recycled: their seeds differ.
TEST(SharedRandomTest, SeedsFromTimeAndProcessDiffer) {
  const std::uint64_t now = 1'765'000'000'000'000'000ull;
  const std::uint32_t seeds[] = {MixSeed(now, 4100), MixSeed(now, 4101), MixSeed(now + 1, 4100),
                                 MixSeed(now + 1'000'000'000ull, 4100), MixSeed(now, 4100 + (1u << 20))};
  for (std::size_t i = 0; i < std::size(seeds); ++i) {
    for (std::size_t j = i + 1; j < std::size(seeds); ++j) EXPECT_NE(seeds[i], seeds[j]) << i << " " << j;
  }
}

TEST(SharedRandomTest, SkipLandsWhereTheDrawsWould) {
  // Around the powers of two the jump ahead composes, and the draw counts of whole fields.
  for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 255ull, 256ull, 5440ull, 349504ull, 1000003ull}) {
    for (const std::uint32_t start : {1u, 0u, 0xDEADBEEFu}) {
      RandomSequence drawn(start), skipped(start);
      for (std::uint64_t i = 0; i < count; ++i) drawn.Next();
      skipped.Skip(count);
      ASSERT_EQ(skipped.State(), drawn.State()) << count << " from " << start;
      EXPECT_EQ(skipped.Next(), drawn.Next());
    }
  }
}

TEST(SharedRandomTest, StaysIn15Bits) {
  RandomSequence sequence;
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t value = sequence.Next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

TEST(TexelPackerTest, StoresLittleEndianTexelsAndAdvances) {
  const struct {
    const char* name;
    TexelPacker packer;
    std::uint32_t colour;
    std::array<std::uint8_t, 4> bytes;
    std::int32_t size;
  } cases[] = {
      {"A8R8G8B8", PackA8R8G8B8, 0x11223344u, {0x44, 0x33, 0x22, 0x11}, 4},
      // Grey in the low byte, alpha in the high byte.
      {"A8L8", PackA8L8, 0xF7C7C7C7u, {0xC7, 0xF7}, 2},
      {"A8L8 takes red as luminance", PackA8L8, 0x80402010u, {0x40, 0x80}, 2},
      {"A4R4G4B4", PackA4R4G4B4, 0xF7C7B5A3u, {0xBA, 0xFC}, 2},
      {"A4R4G4B4 drops low nibbles", PackA4R4G4B4, 0x0F0F0F0Fu, {0x00, 0x00}, 2},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 8> buffer;
    buffer.fill(0xEE);
    std::uint8_t* cursor = buffer.data();
    c.packer(cursor, c.colour);
    EXPECT_EQ(cursor - buffer.data(), c.size) << c.name;
    for (std::int32_t i = 0; i < c.size; ++i) EXPECT_EQ(buffer[i], c.bytes[i]) << c.name << " byte " << i;
    for (std::size_t i = c.size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << c.name << " byte " << i;
  }
}

}  // namespace
}  // namespace halvarn

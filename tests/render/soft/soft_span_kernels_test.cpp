// The span kernels' instruction sets against each other: the AVX2 set gives SSE2's bytes for
// every run length (whole registers and the last few pixels), colour and blend, and writes
// nothing past the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <random>
#include <vector>

#include "render/soft/soft_span_kernels.h"

namespace halvarn::testing {
namespace {

constexpr std::uint32_t kGuard = 0x5A5A5A5Au;

class SpanKernelSets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  }

  // Pixels of every kind a run meets: clear, opaque, half clear, in stretches of a few and singly.
  std::vector<std::uint32_t> Pixels(std::size_t count) {
    std::vector<std::uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto colour = static_cast<std::uint32_t>(random_() & 0x00FFFFFFu);
      const std::uint32_t kinds[3] = {0u, 255u, static_cast<std::uint32_t>(random_() & 255u)};
      pixels[i] = colour | kinds[(i / 5 + random_() % 2) % 3] << 24;
    }
    return pixels;
  }

  std::mt19937 random_{21};
};

TEST_F(SpanKernelSets, WriteRunsAlike) {
  for (const std::uint32_t colour : {0xFFFFFFFFu, 0x80FFFFFFu, 0x00FFFFFFu, 0xC0408020u}) {
    for (const bool blend : {false, true}) {
      for (std::int32_t count = 1; count <= 70; ++count) {
        const std::vector<std::uint32_t> sources = Pixels(count), target = Pixels(count);
        std::vector<std::uint32_t> narrow = target, wide = target;
        narrow.push_back(kGuard);
        wide.push_back(kGuard);
        kSse2SpanKernels.writeRun(sources.data(), colour, blend, count, narrow.data());
        kAvx2SpanKernels.writeRun(sources.data(), colour, blend, count, wide.data());
        ASSERT_EQ(wide, narrow) << "colour " << std::hex << colour << std::dec << " blend " << blend << " count "
                                << count;
        ASSERT_EQ(wide.back(), kGuard);
      }
    }
  }
}

TEST_F(SpanKernelSets, WalkAcrossGivesEachPixelsOwnPosition) {
  // Bits 24-55 of start + i × step: rising, falling (past 0 into negative positions), still,
  // and at the largest step over a run whose length is no whole number of registers.
  struct Walk {
    std::int64_t start, step;
    std::int32_t count;
  };
  for (const Walk& walk : {Walk{std::int64_t{3} << 32, 0x2A3B4C5D, 64}, Walk{std::int64_t{5} << 32, -0x7FFFFFFF, 60},
                           Walk{std::int64_t{1023} << 32 | 0xFFFFFF, 0, 8},
                           Walk{0x123456789A, std::int64_t{512} << 32, 36}}) {
    std::vector<std::int32_t> narrow(64, 0), wide(64, 0);
    kSse2SpanKernels.walkAcross(walk.start, walk.step, walk.count, narrow.data());
    kAvx2SpanKernels.walkAcross(walk.start, walk.step, walk.count, wide.data());
    for (std::int32_t i = 0; i < walk.count; ++i) {
      const auto expected = static_cast<std::int32_t>(static_cast<std::uint64_t>(walk.start + i * walk.step) >> 24);
      ASSERT_EQ(narrow[static_cast<std::size_t>(i)], expected) << "start " << walk.start << " pixel " << i;
      ASSERT_EQ(wide[static_cast<std::size_t>(i)], expected) << "start " << walk.start << " pixel " << i;
    }
  }
}

TEST_F(SpanKernelSets, WeighAndMixAlike) {
  for (std::int32_t count = 2; count <= 72; ++count) {
    for (const bool clear : {false, true}) {
      std::vector<std::uint32_t> top = Pixels(count), bottom = Pixels(count);
      for (std::uint32_t& texel : top) texel &= clear ? 0x00FFFFFFu : 0xFFFFFFFFu;
      for (std::uint32_t& texel : bottom) texel &= clear ? 0x00FFFFFFu : 0xFFFFFFFFu;
      // One opaque column, last of all (in the part register), leaves a visible mix whatever the weight.
      if (!clear) top.back() = bottom.back() = 0xFF000000u;
      const std::int32_t rowWeight = static_cast<std::int32_t>(random_() % 256);
      // Room past the columns for a whole register's read, as the kernels ask.
      std::vector<std::uint32_t> narrow(count + kSpanKernelSlack, kGuard), wide(count + kSpanKernelSlack, kGuard);
      const bool narrowClear = kSse2SpanKernels.weighRows(top.data(), bottom.data(), count, rowWeight, narrow.data());
      const bool wideClear = kAvx2SpanKernels.weighRows(top.data(), bottom.data(), count, rowWeight, wide.data());
      ASSERT_EQ(wide, narrow) << "count " << count;
      EXPECT_EQ(narrowClear, clear) << "count " << count;
      EXPECT_EQ(wideClear, clear) << "count " << count;

      // Texel column 100 first. Pixels scattered anywhere from the first texel's centre to the
      // last's, and magnified runs (less than a texel a pixel, rising or falling, up to the last
      // column), whose neighbourhoods AVX2 reads in whole registers.
      const std::int32_t pixels = 1 + static_cast<std::int32_t>(random_() % 64);
      const std::int32_t reach = (count - 1) << 8;
      const std::int32_t step = static_cast<std::int32_t>(random_() % 461) - 230;  // 1/256 texel a pixel
      for (const bool magnified : {false, true}) {
        std::vector<std::int32_t> xs(pixels);
        for (std::int32_t i = 0; i < pixels; ++i) {
          const std::int32_t along = step >= 0 ? reach - 1 - (pixels - 1 - i) * step : reach - 1 + i * step;
          xs[i] = (100 << 8) + 128 +
                  (magnified ? std::clamp(along, 0, reach - 1) : static_cast<std::int32_t>(random_() % reach));
        }
        const std::uint32_t colour = clear ? 0xFFFFFFFFu : 0xC0408020u;
        const std::vector<std::uint32_t> target = Pixels(pixels);
        std::vector<std::uint32_t> narrowMix = target, wideMix = target;
        narrowMix.push_back(kGuard);
        wideMix.push_back(kGuard);
        kSse2SpanKernels.mixAndWriteRun(narrow.data(), 100, xs.data(), pixels, colour, !clear, narrowMix.data());
        kAvx2SpanKernels.mixAndWriteRun(narrow.data(), 100, xs.data(), pixels, colour, !clear, wideMix.data());
        ASSERT_EQ(wideMix, narrowMix) << "count " << count << " pixels " << pixels << " magnified " << magnified;
        ASSERT_EQ(wideMix.back(), kGuard);
      }
    }
  }
}

// The weighing of two texel rows by every row weight, over every pair of channel values: each
// set's own arithmetic (AVX2 reckons the mix with a rounding multiply) gives the exact
// (top × (256 - w) + bottom × w + 128) / 256, to the byte.
TEST_F(SpanKernelSets, WeighEveryChannelPairByEveryWeightExactly) {
  constexpr std::int32_t kColumns = 256 * 256 / 4;  // one channel pair a byte
  std::vector<std::uint32_t> top(kColumns), bottom(kColumns);
  for (std::int32_t pair = 0; pair < 256 * 256; ++pair) {
    const std::int32_t shift = 8 * (pair % 4);
    top[static_cast<std::size_t>(pair / 4)] |= static_cast<std::uint32_t>(pair >> 8) << shift;
    bottom[static_cast<std::size_t>(pair / 4)] |= static_cast<std::uint32_t>(pair & 255) << shift;
  }
  std::vector<std::uint32_t> narrow(kColumns + kSpanKernelSlack), wide(kColumns + kSpanKernelSlack);
  for (std::int32_t weight = 0; weight < 256; ++weight) {
    kSse2SpanKernels.weighRows(top.data(), bottom.data(), kColumns, weight, narrow.data());
    kAvx2SpanKernels.weighRows(top.data(), bottom.data(), kColumns, weight, wide.data());
    for (std::int32_t pair = 0; pair < 256 * 256; ++pair) {
      const std::int32_t a = pair >> 8, b = pair & 255, shift = 8 * (pair % 4);
      const auto expected = static_cast<std::uint32_t>((a * (256 - weight) + b * weight + 128) >> 8);
      ASSERT_EQ(narrow[static_cast<std::size_t>(pair / 4)] >> shift & 255, expected)
          << "SSE2, " << a << " and " << b << " by " << weight;
      ASSERT_EQ(wide[static_cast<std::size_t>(pair / 4)] >> shift & 255, expected)
          << "AVX2, " << a << " and " << b << " by " << weight;
    }
  }
}

// A segment of a walk as whole-number arithmetic gives it: its start and step in 1/65536
// texel, then each pixel's position in 1/256 texel.
std::vector<std::int32_t> ExactSegment(float first, float last, std::int32_t pixels, std::int32_t size) {
  if (!(std::fabs(first) < 1e9f)) first = 0.0f;
  if (!(std::fabs(last) < 1e9f)) last = first;
  const auto from = static_cast<std::int64_t>(std::floor(static_cast<double>(first) * 65536.0));
  const auto to = static_cast<std::int64_t>(std::floor(static_cast<double>(last) * 65536.0));
  constexpr std::int64_t kLargestStep = std::int64_t{512} << 16;
  const auto step = static_cast<std::int32_t>(std::clamp(pixels > 0 ? (to - from) / pixels : 0, -kLargestStep, kLargestStep));
  const std::int64_t period = std::int64_t{size} << 16;
  const std::int64_t start = (from % period + period) % period;
  std::vector<std::int32_t> positions(kWalkSegmentPixels);
  for (std::int32_t i = 0; i < kWalkSegmentPixels; ++i) {
    positions[static_cast<std::size_t>(i)] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i * step)) >> 8;
  }
  return positions;
}

TEST(WalkSegments, EveryKernelSetGivesTheExactPositions) {
  struct Segment {
    float first, last;
    std::int32_t pixels;
  };
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN(), kInfinity = std::numeric_limits<float>::infinity();
  // Rising and falling rises that no pixel count divides, within and across whole textures and
  // below 0; ends a hair from a 1/65536 boundary; short last segments and none; steps past
  // 512 texels a pixel; ends beyond 1e9 texels or not numbers.
  const Segment segments[] = {
      {3.25f, 17.8f, 15},      {17.8f, 3.25f, 15},       {-0.3f, -40.7f, 15},       {-1000.1f, 2000.9f, 15},
      {255.99999f, 256.00001f, 7}, {0.1f, 0.1f, 0},      {5.0f, 6.0f, 1},           {-3.0f, 1.0e8f, 1},
      {1.0e8f, -1.0e8f, 15},   {kNan, 3.0f, 15},         {4.0f, kNan, 15},          {2.0e9f, 5.0f, 15},
      {-kInfinity, kInfinity, 3}, {-7.5e8f, 9.9e8f, 15}, {299.5f, 300.5f, 15},      {-0.0f, 1.0e-6f, 15},
  };
  std::vector<std::pair<const char*, const SpanKernels*>> sets{{"SSE2", &kSse2SpanKernels}};
  if (__builtin_cpu_supports("avx2")) sets.emplace_back("AVX2", &kAvx2SpanKernels);
  constexpr std::int32_t kCount = std::size(segments);
  static_assert(kCount % 4 == 0);
  for (const std::int32_t size : {256, 300, 1, 16384}) {
    alignas(32) float firsts[kCount], lasts[kCount];
    alignas(32) std::int32_t pixels[kCount];
    for (std::int32_t i = 0; i < kCount; ++i) {
      firsts[i] = segments[i].first;
      lasts[i] = segments[i].last;
      pixels[i] = segments[i].pixels;
    }
    for (const auto& [name, kernels] : sets) {
      std::vector<std::int32_t> positions(kCount * kWalkSegmentPixels, 0);
      kernels->walkSegments(firsts, lasts, pixels, kCount, size, positions.data());
      for (std::int32_t i = 0; i < kCount; ++i) {
        const std::vector<std::int32_t> walked(positions.begin() + i * kWalkSegmentPixels,
                                               positions.begin() + (i + 1) * kWalkSegmentPixels);
        EXPECT_EQ(walked, ExactSegment(firsts[i], lasts[i], pixels[i], size))
            << name << " size " << size << " segment " << i << " from " << firsts[i] << " to " << lasts[i];
      }
    }
  }
}

}  // namespace
}  // namespace halvarn::testing

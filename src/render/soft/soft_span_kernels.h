// The span shader's widest loops, built once for SSE2 (every x86-64 processor) and once for
// AVX2, the set chosen once for the process: the same bytes either way.
#pragma once
#include <cstdint>

#include "base/simd_choice.h"

namespace halvarn {

// Columns past a run's last that a kernel may read as part of a whole register: AVX2's eight.
inline constexpr std::int32_t kSpanKernelSlack = 8;

// Pixels of a segment of a walk whose ends alone are divided at (see walkSegments).
inline constexpr std::int32_t kWalkSegmentPixels = 16;

struct SpanKernels {
  // Texel rows top and bottom mixed down by rowWeight (0..255, in 1/256) over columns
  // [0, count) into weighed; true when every result has alpha 0.
  bool (*weighRows)(const std::uint32_t* top, const std::uint32_t* bottom, std::int32_t count,
                    std::int32_t rowWeight, std::uint32_t* weighed);
  // count texel positions in 1/256 texel, bits 24-55 of start + i × step (in 1/2^32 texel)
  // for i in [0, count), into positions, which has room for count rounded up to 8.
  void (*walkAcross)(std::int64_t start, std::int64_t step, std::int32_t count, std::int32_t* positions);
  // One axis of count segments of a walk (count a multiple of 4), kWalkSegmentPixels pixels
  // each: segment i's positions firsts[i] at its first pixel and lasts[i] pixels[i] pixels on
  // (texels; beyond 1e9 or not a number, the first 0 and the last the first) give its start,
  // reduced into [0, size) texels, and its step per pixel, the rise truncated, at most 512
  // texels either way, both in 1/65536 texel; its pixels' positions start + i × step, in
  // 1/256 texel rounded down, go to positions from i × kWalkSegmentPixels on.
  void (*walkSegments)(const float* firsts, const float* lasts, const std::int32_t* pixels, std::int32_t count,
                       std::int32_t size, std::int32_t* positions);
  // count pixels at positions xs (in 1/256 texel, texel n's centre at 256 n + 128) mixed across
  // the weighed columns, column 0 of them being texel column first, and written into target
  // as writeRun writes sources; each pixel's texel and its right neighbour lie within them,
  // and weighed has room for kSpanKernelSlack more columns past the last (read, never used).
  void (*mixAndWriteRun)(const std::uint32_t* weighed, std::int32_t first, const std::int32_t* xs,
                         std::int32_t count, std::uint32_t colour, bool blend, std::uint32_t* target);
  // count sources (B, G, R, A) times colour into target's pixels (B, G, R, X), with blend
  // source alpha over them, otherwise in their place; the target's fourth byte stays.
  void (*writeRun)(const std::uint32_t* sources, std::uint32_t colour, bool blend, std::int32_t count,
                   std::uint32_t* target);
};

using SoftSimd = SimdLevel;

// The set in use: the widest the processor runs, unless HALVARN_SOFT_SIMD=sse2 (any case) in
// the environment at the first call asked for SSE2.
const SpanKernels& SpanKernelsInUse();
SoftSimd SoftSimdInUse();
// Switches the set in use from now on (tests comparing the sets); false, with nothing
// changed, when the processor cannot run it.
bool UseSoftSimd(SoftSimd simd);

extern const SpanKernels kSse2SpanKernels;
extern const SpanKernels kAvx2SpanKernels;

}  // namespace halvarn

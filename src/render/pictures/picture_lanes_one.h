// One pixel a register (R, G, B, A floats in four lanes) for the picture kernels. Include only in
// a picture kernel file, after its instruction set is chosen: every function here is that file's own.
#pragma once
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "render/pictures/pixel_vectors.h"

namespace halvarn {
namespace {  // each kernel file builds its own copy for its instruction set

struct OnePixel {
  static constexpr std::uint32_t kPixels = 1;
  using Lanes = Float4;

  static Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
  static Lanes Splat(float value) { return Lanes{value, value, value, value}; }
  // Tap k of the pixel gathering from first[0] in the row at base.
  static Lanes Tap(const float* base, const std::uint32_t* first, std::uint32_t k) {
    return Load(base + (std::size_t{first[0]} + k) * 4);
  }
  // Four bytes widened to floats (a plain conversion would go a byte at a time).
  static Lanes Bytes(const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return _mm_cvtepi32_ps(ints);
  }
  static Lanes Alpha(Lanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3); }
  // colour's lanes, but alpha's in the pixel's fourth.
  static Lanes WithAlpha(Lanes colour, Lanes alpha) { return __builtin_shufflevector(colour, alpha, 0, 1, 2, 7); }
  static Lanes Bgra(Lanes v) { return __builtin_shufflevector(v, v, 2, 1, 0, 3); }
  // Each pixel's dither offset, the register at column x of a pattern row's offsets t.
  static Lanes Thresholds(const float (&t)[8], std::uint32_t x) { return Splat(t[x & 7]); }
  // The alphas of the pixels of four registers side by side: one division of them gives each
  // pixel's unpremultiplying factor, which Spread<n> hands out over register n's pixels.
  static Lanes AlphasOf(Lanes a, Lanes b, Lanes c, Lanes d) {
    // Unpacking the high halves, then their high halves: a3, b3, c3, d3.
    return __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 6, 3, 7), __builtin_shufflevector(c, d, 2, 6, 3, 7),
                                   2, 3, 6, 7);
  }
  template <int n>
  static Lanes Spread(Lanes v) {
    return __builtin_shufflevector(v, v, n, n, n, n);
  }
  static bool AllClear(Lanes alphas) { return _mm_movemask_ps(_mm_cmple_ps(alphas, _mm_setzero_ps())) == 0xF; }
  // min(255, v) lane by lane, as 255 < v ? 255 : v (a NaN stays).
  static Lanes AtMost255(Lanes v) { return _mm_min_ps(_mm_set1_ps(255.0f), v); }
  // Each lane truncated to an integer and saturated to a byte (a NaN to 0), OR filler over the
  // pixel's four bytes.
  static void StoreBytes(std::uint8_t* out, Lanes levels, std::uint32_t filler) {
    const __m128i ints = _mm_cvttps_epi32(levels);
    const __m128i words = _mm_packs_epi32(ints, ints);
    const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) | filler;
    std::memcpy(out, &bytes, sizeof bytes);
  }
  // Four registers of levels, as StoreBytes stores each, in one store.
  static void StoreLevels(std::uint8_t* out, Lanes a, Lanes b, Lanes c, Lanes d, std::uint32_t filler) {
    const __m128i low = _mm_packs_epi32(_mm_cvttps_epi32(a), _mm_cvttps_epi32(b));
    const __m128i high = _mm_packs_epi32(_mm_cvttps_epi32(c), _mm_cvttps_epi32(d));
    const __m128i bytes = _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(filler)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  }
  static void StoreClear(std::uint8_t* out, std::uint32_t filler) { std::memcpy(out, &filler, sizeof filler); }
};

}  // namespace
}  // namespace halvarn

// Two pixels a register (AVX2: R, G, B, A floats, eight lanes) for the picture kernels, each
// lane's arithmetic that of OnePixel. Include only where AVX2 code is being built (see
// picture_kernels_avx2.cpp).
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "render/pictures/picture_lanes_one.h"
#include "render/pictures/pixel_vectors.h"

namespace halvarn {
namespace {  // see picture_lanes_one.h

struct TwoPixels {
  static constexpr std::uint32_t kPixels = 2;
  using Lanes = Float8;

  static Lanes Join(Float4 low, Float4 high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7); }
  static Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
  static Lanes Splat(float value) { return Lanes{value, value, value, value, value, value, value, value}; }
  static Lanes Tap(const float* base, const std::uint32_t* first, std::uint32_t k) {
    return Join(OnePixel::Tap(base, first, k), OnePixel::Tap(base, first + 1, k));
  }
  static Lanes Bytes(const std::uint8_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  static Lanes Alpha(Lanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }
  static Lanes WithAlpha(Lanes colour, Lanes alpha) {
    return __builtin_shufflevector(colour, alpha, 0, 1, 2, 11, 4, 5, 6, 15);
  }
  static Lanes Bgra(Lanes v) { return __builtin_shufflevector(v, v, 2, 1, 0, 3, 6, 5, 4, 7); }
  static Lanes Thresholds(const float (&t)[8], std::uint32_t x) {
    return Join(OnePixel::Splat(t[x & 7]), OnePixel::Splat(t[(x + 1) & 7]));
  }
  static Lanes AlphasOf(Lanes a, Lanes b, Lanes c, Lanes d) {
    // As OnePixel's, within each half: a3, b3, c3, d3 | a7, b7, c7, d7.
    return __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15),
                                   __builtin_shufflevector(c, d, 2, 10, 3, 11, 6, 14, 7, 15), 2, 3, 10, 11, 6, 7, 14,
                                   15);
  }
  template <int n>
  static Lanes Spread(Lanes v) {
    return __builtin_shufflevector(v, v, n, n, n, n, n + 4, n + 4, n + 4, n + 4);
  }
  static bool AllClear(Lanes alphas) {
    return _mm256_movemask_ps(_mm256_cmp_ps(alphas, _mm256_setzero_ps(), _CMP_LE_OQ)) == 0xFF;
  }
  static Lanes AtMost255(Lanes v) { return _mm256_min_ps(_mm256_set1_ps(255.0f), v); }
  // Four registers of levels, as OnePixel::StoreBytes stores each pixel, in one store. The
  // packs work within halves, leaving the pixels in the order 0, 2, 4, 6, 1, 3, 5, 7.
  static void StoreLevels(std::uint8_t* out, Lanes a, Lanes b, Lanes c, Lanes d, std::uint32_t filler) {
    const __m256i low = _mm256_packs_epi32(_mm256_cvttps_epi32(a), _mm256_cvttps_epi32(b));
    const __m256i high = _mm256_packs_epi32(_mm256_cvttps_epi32(c), _mm256_cvttps_epi32(d));
    const __m256i shuffled = _mm256_packus_epi16(low, high);
    const __m256i bytes = _mm256_permutevar8x32_epi32(shuffled, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_or_si256(bytes, _mm256_set1_epi32(static_cast<int>(filler))));
  }
};

}  // namespace
}  // namespace halvarn

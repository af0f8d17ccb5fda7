// Whole-register operations on eight 32-bit pixels (AVX2), under the names the shared pixel
// arithmetic calls. AVX2's byte and 16-bit unpacks and packs work within each 128-bit half, so
// unpacking and packing again keeps the pixels in order, as with SSE2. Include only where AVX2
// code is being built (see soft_span_avx2.cpp).
#pragma once
#include <immintrin.h>

#include "render/soft/soft_lanes_sse2.h"

namespace halvarn {
namespace {  // see soft_lanes_sse2.h

template <> inline __m256i Splat32<__m256i>(std::uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
template <> inline __m256i Splat16<__m256i>(std::int16_t value) { return _mm256_set1_epi16(value); }
template <> inline __m256i LoadPixels<__m256i>(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}
inline void StorePixels(void* at, __m256i pixels) { _mm256_storeu_si256(static_cast<__m256i*>(at), pixels); }
// Halves of SSE2's part loads and stores: AVX2's masked stores are slow on some processors.
template <> inline __m256i LoadPart<__m256i>(const std::uint32_t* from, std::int32_t count) {
  if (count < 4) return _mm256_zextsi128_si256(LoadPart<__m128i>(from, count));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  return _mm256_setr_m128i(low, LoadPart<__m128i>(from + 4, count - 4));
}
inline void StorePart(std::uint32_t* to, __m256i pixels, std::int32_t count) {
  __m128i half = _mm256_castsi256_si128(pixels);
  if (count >= 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), half);
    half = _mm256_extracti128_si256(pixels, 1);
    to += 4;
    count -= 4;
  }
  StorePart(to, half, count);
}

inline __m256i UnpackLow8(__m256i a, __m256i b) { return _mm256_unpacklo_epi8(a, b); }
inline __m256i UnpackHigh8(__m256i a, __m256i b) { return _mm256_unpackhi_epi8(a, b); }
inline __m256i UnpackLow32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
inline __m256i UnpackHigh32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
inline __m256i PackBytes(__m256i low, __m256i high) { return _mm256_packus_epi16(low, high); }
inline __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
inline __m256i Sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m256i Multiply16Low(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i MultiplyHigh16(__m256i a, __m256i b) { return _mm256_mulhi_epu16(a, b); }
inline __m256i Add32(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
inline __m256i Sub32(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
template <> inline __m256i Ramp32<__m256i>(std::int32_t start, std::int32_t step) {
  return _mm256_add_epi32(_mm256_set1_epi32(start),
                          _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}
template <> inline __m256i Splat64<__m256i>(std::int64_t value) { return _mm256_set1_epi64x(value); }
template <> inline __m256i Ramp64<__m256i>(std::int64_t start, std::int64_t step) {
  return _mm256_setr_epi64x(start, start + step, start + 2 * step, start + 3 * step);
}
inline __m256i Add64(__m256i a, __m256i b) { return _mm256_add_epi64(a, b); }
template <int bits> __m256i ShiftRight64(__m256i a) { return _mm256_srli_epi64(a, bits); }
// Shuffled within halves to a0 a1 b0 b1 | a2 a3 b2 b3, then the middle pairs swapped.
inline __m256i Narrow64(__m256i a, __m256i b) {
  const __m256 halves = _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(halves), _MM_SHUFFLE(3, 1, 2, 0));
}
template <int bits> __m256i ShiftRight16(__m256i a) { return _mm256_srli_epi16(a, bits); }
// SSE2's Lerp16 to the same bytes with one multiply in place of two: the sum is 256 a plus
// (b - a) × w + 128, so the result is a plus ((b - a) × w + 128) / 256 rounded down, which the
// rounding high multiply gives with the weight in 1/32768: ((b - a) × 128 w + 2^14) / 2^15.
// Channels 0..255 and weights 0..255 keep 128 w and the product in range.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i weight) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), _mm256_slli_epi16(weight, 7)));
}
template <int bits> __m256i ShiftRight32(__m256i a) { return _mm256_srli_epi32(a, bits); }
template <int bits> __m256i ShiftRightSigned32(__m256i a) { return _mm256_srai_epi32(a, bits); }
template <int bits> __m256i ShiftLeft32(__m256i a) { return _mm256_slli_epi32(a, bits); }
inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
inline __m256i Equal32(__m256i a, __m256i b) { return _mm256_cmpeq_epi32(a, b); }
inline __m256i SpreadAlpha16(__m256i pixels16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}
inline bool AllSet(__m256i mask) { return _mm256_movemask_epi8(mask) == -1; }

inline __m256d DoublesFor(__m256i) { return _mm256_setzero_pd(); }
template <> inline __m256d SplatDouble<__m256d>(double value) { return _mm256_set1_pd(value); }
template <> inline __m256d LoadWidened<__m256d>(const float* at) { return _mm256_cvtps_pd(_mm_loadu_ps(at)); }
inline void StoreWholes(std::int32_t* at, __m256d wholes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_cvttpd_epi32(wholes));
}
template <> inline __m256d WidenInts<__m256d>(const std::int32_t* at) {
  return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}
inline __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256d Multiply(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256d Divide(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
inline __m256d Min(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
inline __m256d Max(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
inline __m256d And(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
inline __m256d AndNot(__m256d a, __m256d b) { return _mm256_andnot_pd(a, b); }
inline __m256d Or(__m256d a, __m256d b) { return _mm256_or_pd(a, b); }
inline __m256d Less(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }

inline void LoadPairs(const std::uint32_t* row, const std::int32_t* columns, __m256i& lefts, __m256i& rights) {
  __m128i lowLefts, lowRights, highLefts, highRights;
  LoadPairs(row, columns, lowLefts, lowRights);
  LoadPairs(row, columns + 4, highLefts, highRights);
  lefts = _mm256_setr_m128i(lowLefts, highLefts);
  rights = _mm256_setr_m128i(lowRights, highRights);
}

// Columns that all lie within eight of the first or last one's (a magnified run, whose pixels
// step less than a texel each, so eight pixels never span more) come from two loads of the
// row, permuted; others pair by pair. The row has room for a register past the last pair.
inline void GatherPairs(const std::uint32_t* row, __m256i columns, __m256i& lefts, __m256i& rights) {
  const std::int32_t first = _mm256_cvtsi256_si32(columns), last = _mm256_extract_epi32(columns, 7);
  const std::int32_t lowest = first < last ? first : last;
  const __m256i offsets = _mm256_sub_epi32(columns, _mm256_set1_epi32(lowest));
  const __m256i seven = _mm256_set1_epi32(7);
  // Offsets 0..7 only: a negative one is a large unsigned one.
  if (AllSet(_mm256_cmpeq_epi32(_mm256_max_epu32(offsets, seven), seven))) {
    lefts = _mm256_permutevar8x32_epi32(LoadPixels<__m256i>(row + lowest), offsets);
    rights = _mm256_permutevar8x32_epi32(LoadPixels<__m256i>(row + lowest + 1), offsets);
    return;
  }
  alignas(32) std::int32_t at[8];
  StorePixels(at, columns);
  LoadPairs(row, at, lefts, rights);
}

}  // namespace
}  // namespace halvarn

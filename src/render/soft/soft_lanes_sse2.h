// Whole-register operations on four 32-bit pixels (SSE2), under the names the shared pixel arithmetic calls.
#pragma once
#include <emmintrin.h>

#include <cstdint>

namespace halvarn {
// Internal to each file that includes it: the AVX2 kernels' file builds these with AVX2 code,
// and no SSE2 file may be linked to that copy.
namespace {

template <class V> V Splat32(std::uint32_t value);
template <> inline __m128i Splat32<__m128i>(std::uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
template <class V> V Splat16(std::int16_t value);
template <> inline __m128i Splat16<__m128i>(std::int16_t value) { return _mm_set1_epi16(value); }
template <class V> V LoadPixels(const void* at);
template <> inline __m128i LoadPixels<__m128i>(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
inline void StorePixels(void* at, __m128i pixels) { _mm_storeu_si128(static_cast<__m128i*>(at), pixels); }
// The first count pixels (fewer than a register's) without touching memory past them, the
// rest of the register 0: no call out for a copy of a few bytes at the end of every run.
template <class V> V LoadPart(const std::uint32_t* from, std::int32_t count);
template <> inline __m128i LoadPart<__m128i>(const std::uint32_t* from, std::int32_t count) {
  __m128i pixels = _mm_setzero_si128();
  if (count & 1) pixels = _mm_cvtsi32_si128(static_cast<int>(from[count - 1]));
  if (count & 2) pixels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), pixels);
  return pixels;
}
inline void StorePart(std::uint32_t* to, __m128i pixels, std::int32_t count) {
  if (count & 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), pixels);
    pixels = _mm_srli_si128(pixels, 8);
    to += 2;
  }
  if (count & 1) *to = static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixels));
}

inline __m128i UnpackLow8(__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }
inline __m128i UnpackHigh8(__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }
inline __m128i UnpackLow32(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
inline __m128i UnpackHigh32(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
inline __m128i PackBytes(__m128i low, __m128i high) { return _mm_packus_epi16(low, high); }
inline __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i Sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
inline __m128i Multiply16Low(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
// The high 16 bits of unsigned 16-bit products.
inline __m128i MultiplyHigh16(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
inline __m128i Add32(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
inline __m128i Sub32(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
// start, start + step, ... in the 32-bit lanes, wrapping.
template <class V> V Ramp32(std::int32_t start, std::int32_t step);
template <> inline __m128i Ramp32<__m128i>(std::int32_t start, std::int32_t step) {
  const auto at = [start, step](std::uint32_t i) {
    return static_cast<int>(static_cast<std::uint32_t>(start) + i * static_cast<std::uint32_t>(step));
  };
  return _mm_setr_epi32(at(0), at(1), at(2), at(3));
}
template <class V> V Splat64(std::int64_t value);
template <> inline __m128i Splat64<__m128i>(std::int64_t value) { return _mm_set1_epi64x(value); }
// start, start + step, ... in the 64-bit lanes.
template <class V> V Ramp64(std::int64_t start, std::int64_t step);
template <> inline __m128i Ramp64<__m128i>(std::int64_t start, std::int64_t step) {
  return _mm_set_epi64x(start + step, start);
}
inline __m128i Add64(__m128i a, __m128i b) { return _mm_add_epi64(a, b); }
template <int bits> __m128i ShiftRight64(__m128i a) { return _mm_srli_epi64(a, bits); }
// The low 32 bits of a's 64-bit lanes, then b's, in order.
inline __m128i Narrow64(__m128i a, __m128i b) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
template <int bits> __m128i ShiftRight16(__m128i a) { return _mm_srli_epi16(a, bits); }
// (a × (256 - w) + b × w + 128) / 256 in 16-bit channels of 0..255, weights 0..255: at most
// 65408, so no lane overflows.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i weight) {
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), weight);
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, rest), _mm_mullo_epi16(b, weight));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
template <int bits> __m128i ShiftRight32(__m128i a) { return _mm_srli_epi32(a, bits); }
template <int bits> __m128i ShiftRightSigned32(__m128i a) { return _mm_srai_epi32(a, bits); }
template <int bits> __m128i ShiftLeft32(__m128i a) { return _mm_slli_epi32(a, bits); }
inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
inline __m128i Equal32(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
// Each pixel's alpha (its fourth 16-bit channel) in all four of its channels.
inline __m128i SpreadAlpha16(__m128i pixels16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF); }
inline bool AllSet(__m128i mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

// Double lanes, half as many as a register's pixels: the wider arithmetic of the segment walk.
// (Named by a declaration's return type, as a vector type's attributes do not survive as a template argument.)
inline __m128d DoublesFor(__m128i) { return _mm_setzero_pd(); }
template <class D> D SplatDouble(double value);
template <> inline __m128d SplatDouble<__m128d>(double value) { return _mm_set1_pd(value); }
// As many floats as the register has double lanes, widened.
template <class D> D LoadWidened(const float* at);
template <> inline __m128d LoadWidened<__m128d>(const float* at) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))));
}
// Whole values of a register's lanes, each within 32 bits, into as many 32-bit integers.
inline void StoreWholes(std::int32_t* at, __m128d wholes) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_cvttpd_epi32(wholes));
}
// Lanes of a 32-bit integers' register (the low ones, as many as a double register has), widened.
template <class D> D WidenInts(const std::int32_t* at);
template <> inline __m128d WidenInts<__m128d>(const std::int32_t* at) {
  return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
}
inline __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d Multiply(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline __m128d Divide(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
inline __m128d Min(__m128d a, __m128d b) { return _mm_min_pd(a, b); }
inline __m128d Max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
inline __m128d And(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
inline __m128d AndNot(__m128d a, __m128d b) { return _mm_andnot_pd(a, b); }
inline __m128d Or(__m128d a, __m128d b) { return _mm_or_pd(a, b); }
// All ones where a < b (false for NaN), else 0.
inline __m128d Less(__m128d a, __m128d b) { return _mm_cmplt_pd(a, b); }

// The texel pairs (column, column + 1) of row at the four columns: the left texels and the right ones.
inline void LoadPairs(const std::uint32_t* row, const std::int32_t* columns, __m128i& lefts, __m128i& rights) {
  const auto pair = [row](std::int32_t column) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + column));
  };
  const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(columns[0]), pair(columns[1])));
  const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(columns[2]), pair(columns[3])));
  lefts = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
  rights = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The same with the columns in a register.
inline void GatherPairs(const std::uint32_t* row, __m128i columns, __m128i& lefts, __m128i& rights) {
  alignas(16) std::int32_t at[4];
  StorePixels(at, columns);
  LoadPairs(row, at, lefts, rights);
}

}  // namespace
}  // namespace halvarn

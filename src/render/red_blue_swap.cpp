// Red and blue swapped four pixels at a time where the processor has SSE2, one at a time elsewhere.
#include "render/red_blue_swap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvarn {

void CopySwappingRedAndBlue(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
  std::size_t done = 0;
#if defined(__SSE2__)
  // Each pixel is one little-endian 32-bit lane, its first byte the lowest.
  const __m128i middle = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  for (; done + 4 <= count; done += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * done));
    const __m128i first = _mm_and_si128(pixels, low), third = _mm_and_si128(_mm_srli_epi32(pixels, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * done),
                     _mm_or_si128(_mm_and_si128(pixels, middle), _mm_or_si128(_mm_slli_epi32(first, 16), third)));
  }
#endif
  for (; done < count; ++done) {
    const std::uint8_t first = from[4 * done], second = from[4 * done + 1], third = from[4 * done + 2],
                       fourth = from[4 * done + 3];
    to[4 * done] = third, to[4 * done + 1] = second, to[4 * done + 2] = first, to[4 * done + 3] = fourth;
  }
}

}  // namespace halvarn

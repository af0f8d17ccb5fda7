// Matching the whole-view quad, and blending its texels over the pixels as llvmpipe would.
#include "render/view_overlay.h"

#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvarn {

namespace {

struct PretransformedVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;  // ARGB
  float u, v;
};

bool IsCorner(const PretransformedVertex& vertex, Size view) {
  const auto width = static_cast<float>(view.width), height = static_cast<float>(view.height);
  return (vertex.x == 0 || vertex.x == width) && (vertex.y == 0 || vertex.y == height) &&
         vertex.u == vertex.x / width && vertex.v == vertex.y / height && vertex.rhw == 1 && vertex.z >= 0 &&
         vertex.z <= 1;
}

bool Opposite(const PretransformedVertex& a, const PretransformedVertex& b) { return a.x != b.x && a.y != b.y; }

// a × b / 255 for 8-bit a and b, rounded the way llvmpipe's 8-bit blend rounds it.
inline std::uint32_t MultiplyNormalised(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t product = a * b;
  return (product + (product >> 8) + 128) >> 8;
}

// The fragment's alpha: texel alpha / 255 × opacity / 255 in floats, converted to 8 bits.
inline float TintAlpha(std::uint8_t alpha) { return static_cast<float>(alpha) * (1.0f / 255); }
inline std::uint8_t SourceAlpha(std::uint32_t texelAlpha, float tint) {
  return static_cast<std::uint8_t>(std::lrintf((static_cast<float>(texelAlpha) * (1.0f / 255)) * tint * 255.0f));
}

void BlendPixel(const std::uint8_t* texel, const std::array<std::uint8_t, 256>& sourceAlpha, std::uint8_t* pixel,
                bool redFirst) {
  const std::uint32_t source = sourceAlpha[texel[3]], keep = 255 - source;
  const std::uint8_t under[3] = {pixel[redFirst ? 2 : 0], pixel[1], pixel[redFirst ? 0 : 2]};  // B, G, R
  for (int channel = 0; channel < 3; ++channel) {
    const std::uint32_t mixed = MultiplyNormalised(texel[channel], source) + MultiplyNormalised(under[channel], keep);
    pixel[channel] = static_cast<std::uint8_t>(mixed > 255 ? 255 : mixed);
  }
}

#if defined(__SSE2__)
// The same arithmetic on four pixels at once, in 16-bit lanes (every step fits: at most
// 65025 + 254 + 128); returns how many of the row's pixels it did, a multiple of four.
std::size_t BlendFoursSse2(const std::uint8_t* texels, std::uint8_t* pixels, std::size_t width, float tint,
                           bool redFirst) {
  const __m128 tintAlpha = _mm_set1_ps(tint), byteScale = _mm_set1_ps(1.0f / 255), fullScale = _mm_set1_ps(255.0f);
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), allOnes = _mm_set1_epi8(-1);
  // A pixel's 16-bit lanes R, G, B, X turned into B, G, R, X like the texel's.
  const auto blueFirst = [redFirst](__m128i lanes) {
    return redFirst ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2))
                    : lanes;
  };
  const auto multiply = [&](__m128i a, __m128i b) {
    const __m128i product = _mm_mullo_epi16(a, b);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
  };
  std::size_t column = 0;
  for (; column + 4 <= width; column += 4) {
    const __m128i texel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4 * column));
    const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * column));
    // Each pixel's alpha byte is the top of its 32-bit lane; the conversion rounds to nearest
    // even, as lrintf does.
    const __m128 texelAlpha = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(texel, 24)), byteScale);
    const __m128i source = _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(texelAlpha, tintAlpha), fullScale));
    // The source alpha for blue, green and red, 0 for the fourth byte, which then keeps its value.
    const __m128i sources = _mm_or_si128(source, _mm_or_si128(_mm_slli_epi32(source, 8), _mm_slli_epi32(source, 16)));
    const __m128i keeps = _mm_xor_si128(sources, allOnes);
    const __m128i low = _mm_add_epi16(multiply(_mm_unpacklo_epi8(texel, zero), _mm_unpacklo_epi8(sources, zero)),
                                      multiply(blueFirst(_mm_unpacklo_epi8(pixel, zero)), _mm_unpacklo_epi8(keeps, zero)));
    const __m128i high = _mm_add_epi16(multiply(_mm_unpackhi_epi8(texel, zero), _mm_unpackhi_epi8(sources, zero)),
                                       multiply(blueFirst(_mm_unpackhi_epi8(pixel, zero)), _mm_unpackhi_epi8(keeps, zero)));
    // Packing saturates the sums at 255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4 * column), _mm_packus_epi16(low, high));
  }
  return column;
}
#endif

}  // namespace

std::optional<std::uint8_t> WholeViewWhiteQuadAlpha(const std::uint8_t* vertices, std::uint32_t stride, Size view) {
  if (view.width <= 0 || view.height <= 0 || stride < sizeof(PretransformedVertex)) return std::nullopt;
  std::array<PretransformedVertex, 4> strip;
  for (std::size_t i = 0; i < strip.size(); ++i) {
    std::memcpy(&strip[i], vertices + i * stride, sizeof(PretransformedVertex));
    if (!IsCorner(strip[i], view) || strip[i].diffuse != strip[0].diffuse) return std::nullopt;
  }
  if ((strip[0].diffuse & 0x00FFFFFFu) != 0x00FFFFFFu) return std::nullopt;
  // Triangles (0, 1, 2) and (1, 2, 3) tile the rectangle when they share its diagonal.
  if (!Opposite(strip[1], strip[2]) || !Opposite(strip[0], strip[3])) return std::nullopt;
  return static_cast<std::uint8_t>(strip[0].diffuse >> 24);
}

void BlendWhiteTintedTexels(const std::uint8_t* texels, std::int32_t texelPitch, std::uint8_t alpha,
                            std::uint8_t* pixels, std::int32_t pixelPitch, Size size, bool pixelsRedFirst) {
  const float tint = TintAlpha(alpha);
  std::array<std::uint8_t, 256> sourceAlpha;
  for (std::uint32_t texelAlpha = 0; texelAlpha < 256; ++texelAlpha) sourceAlpha[texelAlpha] = SourceAlpha(texelAlpha, tint);
  const auto width = static_cast<std::size_t>(size.width);
  for (std::int32_t row = 0; row < size.height; ++row) {
    const std::uint8_t* texelRow = texels + static_cast<std::ptrdiff_t>(row) * texelPitch;
    std::uint8_t* pixelRow = pixels + static_cast<std::ptrdiff_t>(row) * pixelPitch;
    std::size_t column = 0;
#if defined(__SSE2__)
    column = BlendFoursSse2(texelRow, pixelRow, width, tint, pixelsRedFirst);
#endif
    for (; column < width; ++column) BlendPixel(texelRow + 4 * column, sourceAlpha, pixelRow + 4 * column, pixelsRedFirst);
  }
}

}  // namespace halvarn

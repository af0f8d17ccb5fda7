// The span shader: texel positions and samples four pixels at a time with SSE2, the widest
// loops through the span kernels (see SpanKernels). Every pixel's value comes from its
// triangle, its row and its column only, through the same IEEE and integer operations on any
// x86-64 processor, so neither bands, threads, the machine nor the kernels change a result.
#include "render/soft/soft_span.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "render/soft/soft_lanes_sse2.h"
#include "render/soft/soft_pixel_math.h"
#include "render/soft/soft_span_kernels.h"

namespace halvarn {

namespace {

// Pixels of a span shaded as one run: long enough that a run's fixed cost (its walk, its row
// pair weighed) spreads over many pixels, short enough that the texel row along a run of the
// cloud grid seldom changes within it (which sends the run down the general path): 128 needed
// 2 % fewer instructions a frame than 64, 256 4 % more.
constexpr std::int32_t kRunSegments = 8;
constexpr std::int32_t kRunPixels = kRunSegments * kWalkSegmentPixels;

// floor() of values already within ±2^30.
__m128i FloorToInt(__m128 value) {
  const __m128i truncated = _mm_cvttps_epi32(value);
  const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), value));
  return _mm_add_epi32(truncated, above);  // above is -1 where truncation rounded up
}

// Texel coordinates in 1/256 texel, bounded well inside 32 bits; NaN becomes the lower bound.
__m128i Fixed8(__m128 texels) {
  const __m128 scaled = _mm_mul_ps(texels, _mm_set1_ps(256.0f));
  const __m128 bounded = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-1073741824.0f)), _mm_set1_ps(1073741824.0f));
  return FloorToInt(bounded);
}

// Texel addressing that repeats the texture, as OpenGL's default wrap does.
struct Wrap {
  std::int32_t size;
  std::int32_t mask;  // size - 1 for a power of two, otherwise -1
  float inverse;      // 1 / size

  explicit Wrap(std::int32_t s) : size(s), mask((s & (s - 1)) == 0 ? s - 1 : -1), inverse(1.0f / static_cast<float>(s)) {}

  // Indices within ±2^22: the float quotient is off by at most one, which the two corrections mend.
  __m128i operator()(__m128i index) const {
    if (mask >= 0) return _mm_and_si128(index, _mm_set1_epi32(mask));
    // Mostly inside already: a texture laid over the view texel for pixel never leaves it.
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(index, _mm_setzero_si128()),
                                         _mm_cmplt_epi32(_mm_set1_epi32(size - 1), index));
    if (_mm_movemask_epi8(outside) == 0) return index;
    const __m128 quotient = _mm_mul_ps(_mm_cvtepi32_ps(index), _mm_set1_ps(inverse));
    const __m128i whole = FloorToInt(quotient);
    const __m128i sizes = _mm_set1_epi32(size);
    // whole × size with SSE2's 32-bit lanes: the products fit in 32 bits.
    const __m128i product = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(whole), _mm_set1_ps(static_cast<float>(size))));
    __m128i rest = _mm_sub_epi32(index, product);
    rest = _mm_add_epi32(rest, _mm_and_si128(_mm_cmplt_epi32(rest, _mm_setzero_si128()), sizes));
    rest = _mm_sub_epi32(rest, _mm_andnot_si128(_mm_cmplt_epi32(rest, sizes), sizes));
    return rest;
  }
};

// The last texel square whose four pixels shared one row weight, and its two columns weighed
// down by it: a texture stretched over the view keeps one square for many pixels, and along a
// row of a level plane seen level (the cloud grid) the row weight is the same for all of them.
struct SquareMemo {
  std::int32_t left = -1, top = -1, rowWeight = -1;
  __m128i columns = _mm_setzero_si128();  // left column's channels in 16 bits, then the right one's
};

struct Sampler {
  const std::uint32_t* texels;
  std::int32_t pitch;
  Wrap wrapX, wrapY;
  __m128 width, height;

  __m128i Fetch(__m128i x, __m128i y) const { return FetchWrapped(wrapX(x), wrapY(y)); }

  __m128i FetchWrapped(__m128i wrappedX, __m128i wrappedY) const {
    // Four neighbours of one row (a texture laid over the view texel for pixel): one load.
    const __m128i firstX = _mm_shuffle_epi32(wrappedX, 0), firstY = _mm_shuffle_epi32(wrappedY, 0);
    const __m128i run = _mm_and_si128(_mm_cmpeq_epi32(_mm_sub_epi32(wrappedX, _mm_setr_epi32(0, 1, 2, 3)), firstX),
                                      _mm_cmpeq_epi32(wrappedY, firstY));
    if (_mm_movemask_epi8(run) == 0xFFFF) {
      return _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(texels + _mm_cvtsi128_si32(firstY) * pitch + _mm_cvtsi128_si32(firstX)));
    }
    alignas(16) std::int32_t xs[4], ys[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), wrappedX);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), wrappedY);
    const auto at = [&](int lane) { return static_cast<int>(texels[ys[lane] * pitch + xs[lane]]); };
    return _mm_setr_epi32(at(0), at(1), at(2), at(3));
  }

  __m128i PointColumns(__m128 u) const { return wrapX(_mm_srai_epi32(Fixed8(_mm_mul_ps(u, width)), 8)); }
  __m128i PointRows(__m128 v) const { return wrapY(_mm_srai_epi32(Fixed8(_mm_mul_ps(v, height)), 8)); }

  // Positions x, y in 1/256 texel (texel n's centre at 256 n + 128), within ±2^30.
  __m128i Point(__m128i x, __m128i y) const { return Fetch(_mm_srai_epi32(x, 8), _mm_srai_epi32(y, 8)); }
  // Weights in 1/256. With clearVanishes, four pixels whose texels all have alpha 0 come back
  // as 0 (the caller then leaves the target as it was).
  __m128i Linear(__m128i x, __m128i y, bool clearVanishes, SquareMemo& memo) const;
};

// Four pixels' bilinear values from their corners (top left, top right, bottom left, bottom
// right) in 16-bit channels, pixels 0-1 in the low registers and 2-3 in the high ones: down
// each column, then across, each step rounded to 8 bits. The channels stay 16 bits wide
// between the steps, as the rounded values never pass 255.
[[gnu::always_inline]] inline __m128i Bilinear(const __m128i (&lows)[4], const __m128i (&highs)[4], __m128i wx, __m128i wy) {
  __m128i wxLow, wxHigh, wyLow, wyHigh;
  SpreadWeights(wx, wxLow, wxHigh);
  SpreadWeights(wy, wyLow, wyHigh);
  const auto half = [](const __m128i (&corners)[4], __m128i across, __m128i down) {
    return Lerp16(Lerp16(corners[0], corners[2], down), Lerp16(corners[1], corners[3], down), across);
  };
  return _mm_packus_epi16(half(lows, wxLow, wyLow), half(highs, wxHigh, wyHigh));
}

// Texel centres at + 0.5, weights in 1/256. Each pixel's two texels of a row come in one
// 8-byte load when the second does not wrap round to the row's start; four pixels within one
// texel square (a texture stretched far over the view) share one fetch of its corners, and
// when those four are alike (a clear sky, a cloud's even heart) they are the result. Four
// pixels of one square and one row weight weigh its columns down once (see SquareMemo), the
// same arithmetic as pixel by pixel.
[[gnu::always_inline]] inline __m128i Sampler::Linear(__m128i centreX, __m128i centreY, bool clearVanishes,
                                                      SquareMemo& memo) const {
  const __m128i x = _mm_sub_epi32(centreX, _mm_set1_epi32(128));
  const __m128i y = _mm_sub_epi32(centreY, _mm_set1_epi32(128));
  const __m128i x0 = _mm_srai_epi32(x, 8), y0 = _mm_srai_epi32(y, 8);
  const __m128i leftColumns = wrapX(x0), topRows = wrapY(y0);
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte = _mm_set1_epi32(255);
  const __m128i wx = _mm_and_si128(x, byte), wy = _mm_and_si128(y, byte);
  const __m128i sameSquare = _mm_and_si128(_mm_cmpeq_epi32(leftColumns, _mm_shuffle_epi32(leftColumns, 0)),
                                           _mm_cmpeq_epi32(topRows, _mm_shuffle_epi32(topRows, 0)));
  const std::int32_t left = _mm_cvtsi128_si32(leftColumns), top = _mm_cvtsi128_si32(topRows);
  if (_mm_movemask_epi8(sameSquare) == 0xFFFF) {
    const std::int32_t rowWeight = _mm_cvtsi128_si32(wy);
    const bool oneRowWeight = _mm_movemask_epi8(_mm_cmpeq_epi32(wy, _mm_shuffle_epi32(wy, 0))) == 0xFFFF;
    if (!oneRowWeight || left != memo.left || top != memo.top || rowWeight != memo.rowWeight) {
      // The right column and lower row follow from the left column and top row.
      const std::uint32_t* upper = texels + top * pitch;
      const std::uint32_t* lower = texels + _mm_cvtsi128_si32(wrapY(_mm_add_epi32(y0, _mm_set1_epi32(1)))) * pitch;
      const std::int32_t right = _mm_cvtsi128_si32(wrapX(_mm_add_epi32(x0, _mm_set1_epi32(1))));
      const std::uint32_t corners[4] = {upper[left], upper[right], lower[left], lower[right]};
      // Weighing equal texels gives that texel: (a × (256 - w) + a × w + 128) / 256 = a.
      if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
        return _mm_set1_epi32(static_cast<int>(corners[0]));
      }
      if (clearVanishes && ((corners[0] | corners[1] | corners[2] | corners[3]) >> 24) == 0) return zero;
      if (!oneRowWeight) {
        __m128i spread[4];
        for (int i = 0; i < 4; ++i) spread[i] = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(corners[i])), zero);
        return Bilinear(spread, spread, wx, wy);
      }
      const auto pair = [zero](std::uint32_t a, std::uint32_t b) {
        return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(std::uint64_t{b} << 32 | a)), zero);
      };
      memo = {left, top, rowWeight,
              Lerp16(pair(corners[0], corners[1]), pair(corners[2], corners[3]),
                     _mm_set1_epi16(static_cast<short>(rowWeight)))};
    }
    const __m128i leftColumn = _mm_unpacklo_epi64(memo.columns, memo.columns);
    const __m128i rightColumn = _mm_unpackhi_epi64(memo.columns, memo.columns);
    __m128i wxLow, wxHigh;
    SpreadWeights(wx, wxLow, wxHigh);
    return _mm_packus_epi16(Lerp16(leftColumn, rightColumn, wxLow), Lerp16(leftColumn, rightColumn, wxHigh));
  }
  const __m128i rightColumns = wrapX(_mm_add_epi32(x0, _mm_set1_epi32(1)));
  const __m128i bottomRows = wrapY(_mm_add_epi32(y0, _mm_set1_epi32(1)));
  alignas(16) std::int32_t lefts[4], rights[4], tops[4], bottoms[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lefts), leftColumns);
  _mm_store_si128(reinterpret_cast<__m128i*>(rights), rightColumns);
  _mm_store_si128(reinterpret_cast<__m128i*>(tops), topRows);
  _mm_store_si128(reinterpret_cast<__m128i*>(bottoms), bottomRows);
  __m128i upper[4], lower[4];
  for (int lane = 0; lane < 4; ++lane) {
    const std::uint32_t* top = texels + tops[lane] * pitch;
    const std::uint32_t* bottom = texels + bottoms[lane] * pitch;
    const std::int32_t left = lefts[lane], right = rights[lane];
    if (right == left + 1) {
      upper[lane] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + left));
      lower[lane] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + left));
    } else {
      upper[lane] = _mm_setr_epi32(static_cast<int>(top[left]), static_cast<int>(top[right]), 0, 0);
      lower[lane] = _mm_setr_epi32(static_cast<int>(bottom[left]), static_cast<int>(bottom[right]), 0, 0);
    }
  }
  // Pairs (left, right) of lanes 0 1 and 2 3, then the left texels of all four and the right ones.
  const auto split = [](const __m128i (&pairs)[4], __m128i& lefts4, __m128i& rights4) {
    const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[0], pairs[1]));
    const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[2], pairs[3]));
    lefts4 = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    rights4 = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
  };
  __m128i corners[4];
  split(upper, corners[0], corners[1]);
  split(lower, corners[2], corners[3]);
  // Weighing texels of alpha 0 gives alpha 0: (0 × (256 - w) + 0 × w + 128) / 256.
  const __m128i anyAlpha =
      _mm_srli_epi32(_mm_or_si128(_mm_or_si128(corners[0], corners[1]), _mm_or_si128(corners[2], corners[3])), 24);
  if (clearVanishes && _mm_movemask_epi8(_mm_cmpeq_epi32(anyAlpha, zero)) == 0xFFFF) return zero;
  __m128i lows[4], highs[4];
  for (int i = 0; i < 4; ++i) {
    lows[i] = _mm_unpacklo_epi8(corners[i], zero);
    highs[i] = _mm_unpackhi_epi8(corners[i], zero);
  }
  return Bilinear(lows, highs, wx, wy);
}

// One texture row pair weighed down by a single row weight, for the columns a run of pixels
// reads: each pixel is then only the mix across of two neighbours of these, the same bytes as
// Bilinear gives it (down each column first, rounded, then across). Along a row of a level
// plane seen level (the cloud grid) every pixel has one row weight, and many share each column.
class BlendedRow {
 public:
  // Columns: a magnified run steps less than a texel a pixel, so it reads no more than its
  // pixels and a few beyond; a wider run takes the general path.
  static constexpr std::int32_t kLargestSpan = kRunPixels + 8;

  // Columns [first, last] of rows top and bottom, at most kLargestSpan of them.
  void Weigh(const SpanKernels& kernels, const std::uint32_t* top, const std::uint32_t* bottom, std::int32_t first,
             std::int32_t last, std::int32_t rowWeight) {
    first_ = first;
    clear_ = kernels.weighRows(top + first, bottom + first, last - first + 1, rowWeight, columns_);
  }

  // Every weighed column has alpha 0, so every mix of them too: (0 × (256 - w) + 0 × w + 128) / 256.
  bool Clear() const { return clear_; }

  // count pixels at positions xs in 1/256 texel (centres at + 128), all within the weighed
  // columns with their right neighbours, times colour into target (see SpanKernels::writeRun).
  void AcrossInto(const SpanKernels& kernels, const std::int32_t* xs, std::int32_t count, std::uint32_t colour,
                  bool blend, std::uint32_t* target) const {
    kernels.mixAndWriteRun(columns_, first_, xs, count, colour, blend, target);
  }

 private:
  std::int32_t first_ = 0;
  bool clear_ = false;
  alignas(32) std::uint32_t columns_[kLargestSpan + kSpanKernelSlack];
};

// An attribute over w along the row: value at column 0's centre and step per column.
struct RowPlane {
  float at0, perX;
  __m128 At(__m128 x) const { return _mm_add_ps(_mm_set1_ps(at0), _mm_mul_ps(_mm_set1_ps(perX), x)); }
};

RowPlane InRow(const SoftPlane& p, double centreY) {
  return {static_cast<float>(p.c + p.b * centreY + p.a * 0.5), static_cast<float>(p.a)};
}

// Texel positions along a span. Where 1/w is the same along the row (the cloud grid, a level
// plane seen level) u and v are linear in x: one division gives the span's first position and
// its step, kept in 1/2^32 texel so that even a screen-wide span stays exact to far below a
// 1/256 texel weight step. Elsewhere, in 1/65536 texel: divided exactly at the span's first
// pixel, every kSegmentPixels-th after it and the last of each segment, stepped linearly in
// between; the segments are short enough for the bend of the perspective within them to stay
// far below a weight step at the sizes the frame draws. Only pixels of the span are divided
// at, so every position lies within the triangle's reach.
class TexelWalk {
 public:
  static constexpr std::int32_t kSegmentPixels = kWalkSegmentPixels;

  TexelWalk(const RowPlane& q, const RowPlane& u, const RowPlane& v, std::int32_t width, std::int32_t height,
            std::int32_t begin, std::int32_t end)
      : q_(q), u_(u), v_(v), width_(width), height_(height), begin_(begin), end_(end),
        spanWide_(q.perX == 0.0f && begin < end) {
    if (spanWide_) DivideOnce();
  }

  // Positions linear along the whole span (one division for it), not segment by segment:
  // ask Columns and Rows, not Segments.
  bool Linear() const { return spanWide_; }

  // A linear walk's positions of count pixels from pixel x on, in 1/256 texel: bits 24-55 of
  // each 32.32 position, within 32 bits (see AcrossSpan). positions has room for count
  // rounded up to 8.
  void Columns(const SpanKernels& kernels, std::int32_t x, std::int32_t count, std::int32_t* positions) const {
    kernels.walkAcross(At(startX_, stepX_, x), stepX_, count, positions);
  }
  void Rows(const SpanKernels& kernels, std::int32_t x, std::int32_t count, std::int32_t* positions) const {
    kernels.walkAcross(At(startY_, stepY_, x), stepY_, count, positions);
  }
  // A linear walk's row position of pixel x alone, as Rows gives it.
  std::int32_t RowAt(std::int32_t x) const {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(At(startY_, stepY_, x)) >> 24);
  }

  // A segment walk's positions of segments segments' pixels (a multiple of 4, at most
  // kRunSegments) from pixel x on, in 1/256 texel, whether in the span or past it; x lies a
  // whole number of segments past the span's first pixel. A segment's start lies within
  // [0, 16384) texels (the largest texture side) and its step within 512 texels a pixel (far
  // past any minification a sampler resolves), so its 16 positions stay within 32 bits.
  void Segments(const SpanKernels& kernels, std::int32_t x, std::int32_t segments, std::int32_t* xs,
                std::int32_t* ys) const {
    // Each segment's first and last pixel, u and v there in texels, as the per-pixel path
    // reckons them, four segments a register.
    alignas(16) float uFirsts[kRunSegments], uLasts[kRunSegments], vFirsts[kRunSegments], vLasts[kRunSegments];
    alignas(16) std::int32_t pixels[kRunSegments];
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 width = _mm_set1_ps(static_cast<float>(width_)), height = _mm_set1_ps(static_cast<float>(height_));
    for (std::int32_t group = 0; group < segments; group += 4) {
      alignas(16) float firsts[4], lasts[4];
      for (std::int32_t segment = 0; segment < 4; ++segment) {
        const std::int32_t first = x + (group + segment) * kSegmentPixels;
        const std::int32_t lastPixel = std::min(first + kSegmentPixels - 1, end_ - 1);
        firsts[segment] = static_cast<float>(first);
        lasts[segment] = static_cast<float>(lastPixel);
        pixels[group + segment] = lastPixel - first;
      }
      const __m128 firstColumns = _mm_load_ps(firsts), lastColumns = _mm_load_ps(lasts);
      const __m128 firstR = _mm_div_ps(one, q_.At(firstColumns)), lastR = _mm_div_ps(one, q_.At(lastColumns));
      _mm_store_ps(uFirsts + group, _mm_mul_ps(_mm_mul_ps(u_.At(firstColumns), firstR), width));
      _mm_store_ps(uLasts + group, _mm_mul_ps(_mm_mul_ps(u_.At(lastColumns), lastR), width));
      _mm_store_ps(vFirsts + group, _mm_mul_ps(_mm_mul_ps(v_.At(firstColumns), firstR), height));
      _mm_store_ps(vLasts + group, _mm_mul_ps(_mm_mul_ps(v_.At(lastColumns), lastR), height));
    }
    kernels.walkSegments(uFirsts, uLasts, pixels, segments, width_, xs);
    kernels.walkSegments(vFirsts, vLasts, pixels, segments, height_, ys);
  }

 private:
  static constexpr float kLargestPosition = 1e9f;  // texels; beyond (or not a number): 0

  // floor() of values within ±2^62, without a call into the maths library.
  static std::int64_t FloorOf(double value) {
    const auto truncated = static_cast<std::int64_t>(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
  }

  // One axis of a span-wide walk in 1/2^32 texel: the first pixel's position in [0, size)
  // texels (the sampler repeats the texture) and the step per pixel, bounded so that the span's
  // last group of four stays within 2^22 texels of the start: 1/256 texels in 32 bits.
  static void AcrossSpan(double first, double perPixel, std::int32_t pixels, std::int32_t size, std::int64_t& start,
                         std::int64_t& step) {
    constexpr double kUnit = 4294967296.0;  // 2^32
    if (!(std::fabs(first) < kLargestPosition)) first = 0.0;
    const double largestStep = std::min(512.0, 4194304.0 / (pixels + 4));
    perPixel = std::isnan(perPixel) ? 0.0 : std::clamp(perPixel, -largestStep, largestStep);
    step = FloorOf(perPixel * kUnit);
    const std::int64_t from = FloorOf(first * kUnit);
    const std::int64_t period = std::int64_t{size} << 32;
    start = (size & (size - 1)) == 0 ? from & (period - 1) : from % period;
    if (start < 0) start += period;
  }

  void DivideOnce() {
    const double reciprocal = 1.0 / static_cast<double>(q_.at0);
    const auto first = static_cast<double>(begin_);
    std::int64_t startX, stepX, startY, stepY;
    AcrossSpan((u_.at0 + u_.perX * first) * reciprocal * width_, u_.perX * reciprocal * width_, end_ - begin_, width_,
               startX, stepX);
    AcrossSpan((v_.at0 + v_.perX * first) * reciprocal * height_, v_.perX * reciprocal * height_, end_ - begin_,
               height_, startY, stepY);
    startX_ = startX;
    stepX_ = stepX;
    startY_ = startY;
    stepY_ = stepY;
  }

  // The 32.32 position of pixel x, wrapping as the 64-bit lanes of the walk do.
  std::int64_t At(std::int64_t start, std::int64_t step, std::int32_t x) const {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(start) +
                                     static_cast<std::uint64_t>(step) * static_cast<std::uint64_t>(x - begin_));
  }

  RowPlane q_, u_, v_;
  std::int32_t width_, height_, begin_, end_;
  // The span-wide walk: the first pixel's positions and the steps per pixel, in 1/2^32 texel.
  bool spanWide_;
  std::int64_t startX_ = 0, stepX_ = 0, startY_ = 0, stepY_ = 0;
};

// True in the lanes whose 2 × 2 quad steps more than one texel from pixel to pixel, across or
// down (the length of the step in texels, u and v together): minified, sampled at the nearest
// texel. The quad's steps are those from its top-left pixel to that pixel's right and lower
// neighbours.
struct QuadFilter {
  RowPlane q, u, v, belowQ, belowU, belowV;
  __m128 width, height;

  __m128 Minified(__m128 quadX) const {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 rightX = _mm_add_ps(quadX, one);
    const __m128 r0 = _mm_div_ps(one, q.At(quadX)), r1 = _mm_div_ps(one, q.At(rightX)),
                 r2 = _mm_div_ps(one, belowQ.At(quadX));
    const __m128 u0 = _mm_mul_ps(u.At(quadX), r0), v0 = _mm_mul_ps(v.At(quadX), r0);
    const __m128 dudx = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(u.At(rightX), r1), u0), width);
    const __m128 dvdx = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(v.At(rightX), r1), v0), height);
    const __m128 dudy = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(belowU.At(quadX), r2), u0), width);
    const __m128 dvdy = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(belowV.At(quadX), r2), v0), height);
    // Squared lengths against 1: the same answer as the lengths, without the roots.
    const __m128 rho = _mm_max_ps(_mm_add_ps(_mm_mul_ps(dudx, dudx), _mm_mul_ps(dvdx, dvdx)),
                                  _mm_add_ps(_mm_mul_ps(dudy, dudy), _mm_mul_ps(dvdy, dvdy)));
    return _mm_cmpgt_ps(rho, one);
  }
};

// A segment walk's run (see TexelWalk) whose pixels all lie on one texel row position (ys, in
// 1/256 texel, alike): the smallest and largest of its column positions. The positions are
// linear within each segment, so its ends bound its positions, rows and columns alike (lanes
// past the pixels, the last group's spare ones, are bounded too). False otherwise.
bool OneRowBounds(const std::int32_t* xs, const std::int32_t* ys, std::int32_t pixels, std::int32_t lanes,
                  std::int32_t& first, std::int32_t& last) {
  for (std::int32_t segment = 0; segment < pixels; segment += TexelWalk::kSegmentPixels) {
    const std::int32_t end = std::min(segment + TexelWalk::kSegmentPixels, pixels) - 1;
    if (ys[segment] != ys[0] || ys[end] != ys[0]) return false;
  }
  first = INT32_MAX;
  last = INT32_MIN;
  for (std::int32_t segment = 0; segment < lanes; segment += TexelWalk::kSegmentPixels) {
    const std::int32_t a = xs[segment], b = xs[std::min(segment + TexelWalk::kSegmentPixels, lanes) - 1];
    first = std::min({first, a, b});
    last = std::max({last, a, b});
  }
  return true;
}

// Pixels on the texel row position rowPosition whose column positions lie within [first, last] (in 1/256
// texel) and whose texel squares do not wrap round the texture weigh that row pair once (see
// BlendedRow). False, with nothing weighed, otherwise.
bool WeighOneRow(const SpanKernels& kernels, const Sampler& sampler, std::int32_t first, std::int32_t last,
                 std::int32_t rowPosition, BlendedRow& row) {
  first = (first - 128) >> 8;
  last = ((last - 128) >> 8) + 1;
  if (first < 0 || last >= sampler.wrapX.size || last - first >= BlendedRow::kLargestSpan) return false;
  const std::int32_t y = rowPosition - 128;
  const __m128i y0 = _mm_set1_epi32(y >> 8);
  const std::int32_t top = _mm_cvtsi128_si32(sampler.wrapY(y0));
  const std::int32_t bottom = _mm_cvtsi128_si32(sampler.wrapY(_mm_add_epi32(y0, _mm_set1_epi32(1))));
  row.Weigh(kernels, sampler.texels + std::ptrdiff_t{top} * sampler.pitch,
            sampler.texels + std::ptrdiff_t{bottom} * sampler.pitch, first, last, y & 255);
  return true;
}

// The colour of four pixels from the triangle's colour planes (not a flat colour), rounded to bytes.
__m128i ColoursAt(const SoftTriangle& t, double centreY, __m128 x, __m128 q) {
  __m128i colours = _mm_setzero_si128();
  for (int channel = 0; channel < 4; ++channel) {
    const __m128 value = _mm_div_ps(InRow(t.colour[channel], centreY).At(x), q);
    const __m128 bounded = _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i rounded = FloorToInt(_mm_add_ps(bounded, _mm_set1_ps(0.5f)));
    colours = _mm_or_si128(colours, _mm_slli_epi32(rounded, 8 * channel));
  }
  return colours;
}

// True when no 2 × 2 quad whose pixels lie in columns [left, right) and rows [top, bottom) can
// step a whole texel from pixel to pixel.
bool MagnifiedWithin(const SoftTriangle& t, double left, double top, double right, double bottom,
                     std::int32_t textureWidth, std::int32_t textureHeight) {
  // With s = S/Q, ds/dx = (S.a Q - S Q.a) / Q² and ds/dy = (S.b Q - S Q.b) / Q²: the numerators
  // are linear, so over the rectangle their largest size and Q's smallest value lie at corners.
  // The rectangle reaches a pixel beyond the bounds on every side, where quads take their steps.
  const double xs[2] = {left - 1.0, right + 1.0}, ys[2] = {top - 1.0, bottom + 1.0};
  double smallestQ = INFINITY, across = 0, down = 0;
  for (const double x : xs) {
    for (const double y : ys) {
      const double q = t.q.a * x + t.q.b * y + t.q.c;
      const double u = t.u.a * x + t.u.b * y + t.u.c, v = t.v.a * x + t.v.b * y + t.v.c;
      smallestQ = std::min(smallestQ, q);
      across = std::max(across, std::abs(t.u.a * q - u * t.q.a) * textureWidth +
                                    std::abs(t.v.a * q - v * t.q.a) * textureHeight);
      down = std::max(down, std::abs(t.u.b * q - u * t.q.b) * textureWidth +
                                std::abs(t.v.b * q - v * t.q.b) * textureHeight);
    }
  }
  if (!(smallestQ > 0)) return false;
  // Below 0.9 texels a pixel leaves room for the single-precision steps the quads take.
  return std::max(across, down) / (smallestQ * smallestQ) < 0.9;
}

}  // namespace

bool MagnifiedThroughout(const SoftTriangle& t, std::int32_t textureWidth, std::int32_t textureHeight) {
  return MagnifiedWithin(t, t.left, t.top, t.right, t.bottom, textureWidth, textureHeight);
}

void ShadeSpan(const SoftShading& shading, const SoftTriangle& t, std::int32_t y, std::int32_t begin, std::int32_t end,
               std::uint32_t* target, SoftColumnMemo& memo) {
  const double centreY = y + 0.5;
  const RowPlane q = InRow(t.q, centreY), u = InRow(t.u, centreY), v = InRow(t.v, centreY);
  const SoftTexels& texels = shading.texels;
  const bool textured = texels.texels != nullptr;
  const Sampler sampler{texels.texels,
                        texels.pitchTexels,
                        Wrap(std::max(texels.width, 1)),
                        Wrap(std::max(texels.height, 1)),
                        _mm_set1_ps(static_cast<float>(texels.width)),
                        _mm_set1_ps(static_cast<float>(texels.height))};
  // Source alpha 0 leaves the target exactly as it was: a glare faded out draws nothing.
  if (shading.blend && t.flatColour && (t.flat >> 24) == 0) return;
  const __m128 steps = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
  const __m128i evenMask = _mm_set1_epi32(~1);
  // A picture laid flat (the glare): 1/w constant, u a function of x alone and v of y alone,
  // nearest texels only. Each row's texel columns are then the same, worked out as every
  // pixel would work them out, once for all the rows of the band.
  const bool flatPicture = textured && !shading.linearMagnification && t.q.a == 0 && t.q.b == 0 && t.u.b == 0 &&
                           t.v.a == 0;
  __m128i pictureRow = _mm_setzero_si128();
  if (flatPicture) {
    // A flat picture's 1/w is the same everywhere: one division serves all its pixels.
    const __m128 rowReciprocal = _mm_div_ps(_mm_set1_ps(1.0f), _mm_set1_ps(q.at0));
    const SoftColumnMemo::Source source{t.left,
                                        t.right,
                                        texels.width,
                                        std::bit_cast<std::uint32_t>(u.at0),
                                        std::bit_cast<std::uint32_t>(u.perX),
                                        std::bit_cast<std::uint32_t>(q.at0)};
    if (memo.source != source || memo.columns.empty()) {
      memo.source = source;
      // Past the right bound too: the last group's spare lanes read (and never write) there.
      memo.columns.resize(static_cast<std::size_t>(t.right - t.left) + 4);
      for (std::size_t i = 0; i + 4 <= memo.columns.size(); i += 4) {
        const __m128 xs = _mm_add_ps(_mm_set1_ps(static_cast<float>(t.left + static_cast<std::int32_t>(i))), steps);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&memo.columns[i]),
                         sampler.PointColumns(_mm_mul_ps(u.At(xs), rowReciprocal)));
      }
      const std::size_t rest = memo.columns.size() & ~std::size_t{3};
      for (std::size_t i = rest; i < memo.columns.size(); ++i) {
        const __m128 xs = _mm_set1_ps(static_cast<float>(t.left + static_cast<std::int32_t>(i)));
        memo.columns[i] = _mm_cvtsi128_si32(sampler.PointColumns(_mm_mul_ps(u.At(xs), rowReciprocal)));
      }
      memo.ascending = std::is_sorted(memo.columns.begin(), memo.columns.end() - 4);
      memo.unitSteps = std::adjacent_find(memo.columns.begin(), memo.columns.end() - 4, [](std::int32_t a, std::int32_t b) {
                         return b != a + 1;
                       }) == memo.columns.end() - 4;
    }
    pictureRow = sampler.PointRows(_mm_mul_ps(v.At(steps), rowReciprocal));
    // Pixels whose texels have alpha 0 leave a blended target as it was (see the clear
    // groups below): only those between the row's first and last visible texel are drawn.
    if (shading.blend && texels.alphaRuns) {
      const SoftAlphaRun run = texels.alphaRuns[_mm_cvtsi128_si32(pictureRow)];
      if (run.begin >= run.end) return;
      if (memo.ascending) {
        const std::int32_t* columns = memo.columns.data();
        const auto firstAtLeast = [&](std::int32_t column) {
          return t.left + static_cast<std::int32_t>(
                              std::lower_bound(columns + (begin - t.left), columns + (end - t.left), column) - columns);
        };
        const std::int32_t visibleEnd = firstAtLeast(run.end);
        begin = firstAtLeast(run.begin);
        end = visibleEnd;
      }
    }
  }

  const SpanKernels& kernels = SpanKernelsInUse();
  // A flat colour is the kernels' to multiply by; the colour planes are worked out here.
  const std::uint32_t runColour = t.flatColour ? t.flat : 0xFFFFFFFFu;
  // With unit steps, pixel x shows texel x - t.left of the row from the memo's first column on:
  // the texels are the sources as they lie (the glare).
  if (flatPicture && memo.unitSteps && t.flatColour) {
    const std::int32_t row = _mm_cvtsi128_si32(pictureRow);
    const std::uint32_t* pictureTexels =
        texels.texels + std::ptrdiff_t{row} * texels.pitchTexels + memo.columns[0] - t.left;
    // The picture streams from memory row after row, which the processor's own prefetching
    // follows only within a page: the next row's texels (the next pixel row's, mostly) are
    // asked for piece by piece while this row's are drawn.
    const std::uint32_t* nextTexels = row + 1 < texels.height ? pictureTexels + texels.pitchTexels : nullptr;
    constexpr std::int32_t kPiecePixels = 256;
    constexpr std::int32_t kLinePixels = 16;  // 64-byte cache lines
    for (std::int32_t piece = begin; piece < end; piece += kPiecePixels) {
      const std::int32_t pieceEnd = std::min(end, piece + kPiecePixels);
      if (nextTexels != nullptr) {
        for (std::int32_t x = piece; x < pieceEnd; x += kLinePixels) _mm_prefetch(nextTexels + x, _MM_HINT_T0);
      }
      kernels.writeRun(pictureTexels + piece, runColour, shading.blend, pieceEnd - piece, target + piece);
    }
    return;
  }

  TexelWalk walk(q, u, v, std::max(texels.width, 1), std::max(texels.height, 1), begin, end);
  SquareMemo squareMemo;
  // Positions run by run: a run whose pixels share one texel row (the cloud grid's rows) and are
  // all magnified weighs that row pair once (see BlendedRow).
  alignas(16) std::int32_t runXs[kRunPixels], runYs[kRunPixels];
  alignas(16) std::uint32_t sources[kRunPixels];
  BlendedRow blendedRow;
  // A span of a triangle that is minified somewhere (the grid toward the horizon) is mostly
  // magnified throughout itself: then no quad needs its own test. The bound covers the span's
  // quads: the row pair from the even row, the columns from begin's even neighbour to end.
  const bool magnified =
      shading.linearMagnification && textured &&
      (t.magnifiedThroughout || MagnifiedWithin(t, begin, y & ~1, end, (y & ~1) + 2, texels.width, texels.height));
  // The quads' own test, set up only for spans that may need it: most spans of a frame do not.
  const double quadCentreY = (y & ~1) + 0.5;
  const QuadFilter filter =
      shading.linearMagnification && textured && !magnified
          ? QuadFilter{InRow(t.q, quadCentreY),     InRow(t.u, quadCentreY),     InRow(t.v, quadCentreY),
                       InRow(t.q, quadCentreY + 1), InRow(t.u, quadCentreY + 1), InRow(t.v, quadCentreY + 1),
                       sampler.width,               sampler.height}
          : QuadFilter{};
  for (std::int32_t run = begin; run < end; run += kRunPixels) {
    const std::int32_t runEnd = std::min(end, run + kRunPixels);
    const std::int32_t lanes = (runEnd - run + 3) & ~3;
    bool oneRow = false;
    if (textured && !flatPicture) {
      // The kernels multiply by a flat colour only: colour planes take the general path.
      const bool oneRowMay = magnified && t.flatColour;
      if (walk.Linear()) {
        // Linear positions lie on one row when the run's ends do, and its ends bound its columns.
        walk.Columns(kernels, run, lanes, runXs);
        const std::int32_t rowPosition = walk.RowAt(run);
        oneRow = oneRowMay && rowPosition == walk.RowAt(runEnd - 1) &&
                 WeighOneRow(kernels, sampler, std::min(runXs[0], runXs[runEnd - run - 1]),
                             std::max(runXs[0], runXs[runEnd - run - 1]), rowPosition, blendedRow);
        if (!oneRow) walk.Rows(kernels, run, lanes, runYs);
      } else {
        walk.Segments(kernels, run, ((runEnd - run + TexelWalk::kSegmentPixels - 1) / TexelWalk::kSegmentPixels + 3) & ~3,
                      runXs, runYs);
        std::int32_t first, last;
        oneRow = oneRowMay && OneRowBounds(runXs, runYs, runEnd - run, lanes, first, last) &&
                 WeighOneRow(kernels, sampler, first, last, runYs[0], blendedRow);
      }
      // Clear texels only: a blend leaves the target as it was.
      if (oneRow && shading.blend && blendedRow.Clear()) continue;
    }
    if (oneRow) {
      blendedRow.AcrossInto(kernels, runXs, runEnd - run, runColour, shading.blend, target + run);
      continue;
    }
    for (std::int32_t x = run; x < runEnd; x += 4) {
      const std::int32_t lane = x - run;
      const __m128i columns = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
      __m128i source = _mm_set1_epi32(-1);
      if (flatPicture) {
        source = sampler.FetchWrapped(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&memo.columns[static_cast<std::size_t>(x - t.left)])),
            pictureRow);
      } else if (textured) {
        const __m128i us = _mm_load_si128(reinterpret_cast<const __m128i*>(runXs + lane));
        const __m128i vs = _mm_load_si128(reinterpret_cast<const __m128i*>(runYs + lane));
        int minified = 0xF;
        if (shading.linearMagnification && !magnified) {
          minified = _mm_movemask_ps(filter.Minified(_mm_cvtepi32_ps(_mm_and_si128(columns, evenMask))));
        } else if (shading.linearMagnification) {
          minified = 0;
        }
        if (minified == 0xF) {
          source = sampler.Point(us, vs);
        } else if (minified == 0) {
          source = sampler.Linear(us, vs, shading.blend, squareMemo);
        } else {
          const __m128i pick = _mm_castps_si128(filter.Minified(_mm_cvtepi32_ps(_mm_and_si128(columns, evenMask))));
          source = _mm_or_si128(_mm_and_si128(pick, sampler.Point(us, vs)),
                                _mm_andnot_si128(pick, sampler.Linear(us, vs, false, squareMemo)));
        }
      }
      if (!t.flatColour) {
        const __m128 xs = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), steps);
        source = Modulate(source, ColoursAt(t, centreY, xs, q.At(xs)));
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(sources + lane), source);
    }
    kernels.writeRun(sources, runColour, shading.blend, runEnd - run, target + run);
  }
}

}  // namespace halvarn

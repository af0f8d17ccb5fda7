// The picture kernels' loops over a row, written once for any number of pixels a register (the
// lanes L: OnePixel or TwoPixels), a tail narrower than a register done a pixel at a time.
// Every lane takes the steps of the plain one-pixel filter and dither in their order, so the
// bytes never depend on the register's width. Include only in a picture kernel file.
#pragma once
#include <cstdint>

#include "render/pictures/picture_lanes_one.h"

namespace halvarn {
namespace {  // see picture_lanes_one.h

// Runs step.template operator()<L>(x) over [0, count) a register at a time, the tail a pixel at a time.
template <typename L, typename Step>
void ForEachPixel(std::uint32_t count, Step step) {
  std::uint32_t x = 0;
  // Unrolled: a step is only a few instructions beside the loop's own.
#pragma GCC unroll 4
  for (; x + L::kPixels <= count; x += L::kPixels) step.template operator()<L>(x);
  if constexpr (L::kPixels > 1) {
    for (; x < count; ++x) step.template operator()<OnePixel>(x);
  }
}

// The first tap stores its products where a sum from 0 would add them: adding to 0 leaves a
// product as it is (products of weights and pixels are never -0).
template <typename L, bool kFirst>
void WeighBytesWith(const std::uint8_t* straight, std::uint32_t count, float weight, float* row) {
  const float perAlpha = weight / 255.0f;
  ForEachPixel<L>(count, [&]<typename P>(std::uint32_t x) {
    const typename P::Lanes s = P::Bytes(straight + std::size_t{x} * 4);
    const typename P::Lanes a = P::Splat(perAlpha) * P::Alpha(s);
    const typename P::Lanes product = P::WithAlpha(a, P::Splat(weight)) * s;
    float* at = row + std::size_t{x} * 4;
    P::Store(at, kFirst ? product : P::Load(at) + product);
  });
}

template <typename L>
void WeighBytes(const std::uint8_t* straight, std::uint32_t count, float weight, bool first, float* row) {
  if (first) {
    WeighBytesWith<L, true>(straight, count, weight, row);
  } else {
    WeighBytesWith<L, false>(straight, count, weight, row);
  }
}

template <typename L, bool kFirst>
void WeighFloatsWith(const float* premultiplied, std::uint32_t count, float weight, float* row) {
  ForEachPixel<L>(count, [&]<typename P>(std::uint32_t x) {
    const typename P::Lanes product = P::Splat(weight) * P::Load(premultiplied + std::size_t{x} * 4);
    float* at = row + std::size_t{x} * 4;
    P::Store(at, kFirst ? product : P::Load(at) + product);
  });
}

template <typename L>
void WeighFloats(const float* premultiplied, std::uint32_t count, float weight, bool first, float* row) {
  if (first) {
    WeighFloatsWith<L, true>(premultiplied, count, weight, row);
  } else {
    WeighFloatsWith<L, false>(premultiplied, count, weight, row);
  }
}

// One register of pixels from first[0] on: their taps from the gathered row, weighed by the
// lanes at w (tap k's at w + 8 k), summed in the order of the taps.
template <typename P, std::uint32_t kTaps>
void ScaleRegister(const std::uint32_t* first, const float* w, std::uint32_t taps, const float* gathered, float* out) {
  const std::uint32_t n = kTaps != 0 ? kTaps : taps;
  typename P::Lanes sum = P::Load(w) * P::Tap(gathered, first, 0);
  for (std::uint32_t k = 1; k < n; ++k) sum += P::Load(w + 8 * k) * P::Tap(gathered, first, k);
  P::Store(out, sum);
}

// kTaps taps a pixel, or taps when kTaps is 0: a pair of pixels a step (one register of L or
// two), the last pixel of an odd width alone.
template <typename L, std::uint32_t kTaps>
void ScaleAcrossWith(const std::uint32_t* first, const float* laneWeights, std::uint32_t taps, std::uint32_t width,
                     const float* gathered, float* out) {
  const std::uint32_t n = kTaps != 0 ? kTaps : taps;
  const float* w = laneWeights;
  for (std::uint32_t pair = 0; pair < width / 2; ++pair, first += 2, w += 8 * n, out += 8) {
    for (std::uint32_t half = 0; half < 2 / L::kPixels; ++half) {
      ScaleRegister<L, kTaps>(first + half, w + 4 * half, taps, gathered, out + 4 * half);
    }
  }
  if (width % 2 != 0) ScaleRegister<OnePixel, kTaps>(first, w, taps, gathered, out);
}

// The tap counts of enlarging (2) and of halving (4, 3 or 5 for odd sides) unrolled.
template <typename L>
void ScaleAcross(const std::uint32_t* first, const float* laneWeights, std::uint32_t taps, std::uint32_t width,
                 const float* gathered, float* out) {
  switch (taps) {
    case 2: ScaleAcrossWith<L, 2>(first, laneWeights, taps, width, gathered, out); break;
    case 3: ScaleAcrossWith<L, 3>(first, laneWeights, taps, width, gathered, out); break;
    case 4: ScaleAcrossWith<L, 4>(first, laneWeights, taps, width, gathered, out); break;
    case 5: ScaleAcrossWith<L, 5>(first, laneWeights, taps, width, gathered, out); break;
    default: ScaleAcrossWith<L, 0>(first, laneWeights, taps, width, gathered, out); break;
  }
}

// One register's pixels unpremultiplied by their factors k (255 / alpha, 0 where alpha is not
// above 0, which makes the pixel 0) to 0..255, in the order B, G, R, A, the dither offsets t
// added and anything above 255 made 255: truncated, their levels. Nothing below 0 is clamped:
// the stores' saturating packs make any such level 0, as clamping would.
template <typename P>
typename P::Lanes Dithered(typename P::Lanes rgba, typename P::Lanes k, typename P::Lanes t) {
  return P::AtMost255(P::Bgra(rgba) * P::WithAlpha(k, P::Splat(1.0f)) + t);
}

// 255 / alpha, or 0 where alpha is not above 0.
template <typename Lanes>
Lanes Unpremultiplying(Lanes alpha, Lanes k255) {
  const Lanes k = k255 / alpha;
  return alpha <= 0.0f ? Lanes{} : k;
}

// Four registers a step: one division gives all their factors, and a step of clear pixels
// (alpha 0) stores zeros without it. The tail goes a pixel at a time.
template <typename L>
void StoreRow8888(const float* row, std::uint32_t width, const float (&t)[8], bool filler, std::uint8_t* out) {
  using Lanes = typename L::Lanes;
  constexpr std::uint32_t kPixels = L::kPixels;
  constexpr std::uint32_t kStep = 4 * kPixels;
  const std::uint32_t fill = filler ? 0xFF000000u : 0u;
  Lanes thresholds[8 / kPixels];
  for (std::uint32_t i = 0; i < 8 / kPixels; ++i) thresholds[i] = L::Thresholds(t, i * kPixels);
  std::uint32_t x = 0;
  for (; x + kStep <= width; x += kStep) {
    const float* in = row + std::size_t{x} * 4;
    const Lanes r0 = L::Load(in), r1 = L::Load(in + kPixels * 4), r2 = L::Load(in + kPixels * 8),
                r3 = L::Load(in + kPixels * 12);
    std::uint8_t* at = out + std::size_t{x} * 4;
    const Lanes alphas = L::AlphasOf(r0, r1, r2, r3);
    if (L::AllClear(alphas)) {
      for (std::uint32_t i = 0; i < kStep; ++i) OnePixel::StoreClear(at + i * 4, fill);
      continue;
    }
    const Lanes k = Unpremultiplying(alphas, L::Splat(255.0f));
    const Lanes* pattern = thresholds + (x & 7) / kPixels;  // the step starts the pattern's row or its half
    L::StoreLevels(at, Dithered<L>(r0, L::template Spread<0>(k), pattern[0]),
                   Dithered<L>(r1, L::template Spread<1>(k), pattern[1 % (8 / kPixels)]),
                   Dithered<L>(r2, L::template Spread<2>(k), pattern[2 % (8 / kPixels)]),
                   Dithered<L>(r3, L::template Spread<3>(k), pattern[3 % (8 / kPixels)]), fill);
  }
  for (; x < width; ++x) {
    const OnePixel::Lanes rgba = OnePixel::Load(row + std::size_t{x} * 4);
    const OnePixel::Lanes k = Unpremultiplying(OnePixel::Alpha(rgba), OnePixel::Splat(255.0f));
    OnePixel::StoreBytes(out + std::size_t{x} * 4, Dithered<OnePixel>(rgba, k, OnePixel::Thresholds(t, x)), fill);
  }
}

}  // namespace
}  // namespace halvarn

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
  for (; x + L::kPixels <= count; x += L::kPixels) step.template operator()<L>(x);
  if constexpr (L::kPixels > 1) {
    for (; x < count; ++x) step.template operator()<OnePixel>(x);
  }
}

// Adding to 0 leaves a product as it is (products here are never -0), so the first tap stores.
template <typename Lanes>
Lanes Accumulated(bool first, Lanes sum, Lanes product) {
  return first ? product : sum + product;
}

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

// kTaps taps a pixel, or taps when kTaps is 0.
template <typename L, std::uint32_t kTaps>
void ScaleAcrossWith(const std::uint32_t* first, const float* weights, std::uint32_t taps, std::uint32_t width,
                     const float* gathered, float* out) {
  const std::uint32_t n = kTaps != 0 ? kTaps : taps;
  ForEachPixel<L>(width, [&]<typename P>(std::uint32_t x) {
    const float* w = weights + std::size_t{x} * n;
    typename P::Lanes sum = P::TapWeight(w, n, 0) * P::Tap(gathered, first + x, 0);
    for (std::uint32_t k = 1; k < n; ++k) sum += P::TapWeight(w, n, k) * P::Tap(gathered, first + x, k);
    P::Store(out + std::size_t{x} * 4, sum);
  });
}

// The tap counts of enlarging (2) and of halving (4, 3 or 5 for odd sides) unrolled.
template <typename L>
void ScaleAcross(const std::uint32_t* first, const float* weights, std::uint32_t taps, std::uint32_t width,
                 const float* gathered, float* out) {
  switch (taps) {
    case 2: ScaleAcrossWith<L, 2>(first, weights, taps, width, gathered, out); break;
    case 3: ScaleAcrossWith<L, 3>(first, weights, taps, width, gathered, out); break;
    case 4: ScaleAcrossWith<L, 4>(first, weights, taps, width, gathered, out); break;
    case 5: ScaleAcrossWith<L, 5>(first, weights, taps, width, gathered, out); break;
    default: ScaleAcrossWith<L, 0>(first, weights, taps, width, gathered, out); break;
  }
}

// Unpremultiplied to 0..255, the dither offset added, clamped and truncated to a level: a
// clear pixel (alpha 0) stores zeros without its division.
template <typename L>
void StoreRow8888(const float* row, std::uint32_t width, const float (&t)[8], bool filler, std::uint8_t* out) {
  const std::uint32_t fill = filler ? 0xFF000000u : 0u;
  ForEachPixel<L>(width, [&]<typename P>(std::uint32_t x) {
    using Lanes = typename P::Lanes;
    const Lanes rgba = P::Load(row + std::size_t{x} * 4);
    const Lanes alpha = P::Alpha(rgba);
    std::uint8_t* at = out + std::size_t{x} * 4;
    if (P::AllClear(alpha)) {
      P::StoreClear(at, fill);
      return;
    }
    const Lanes k = P::Splat(255.0f) / alpha;
    Lanes c = P::Bgra(rgba) * P::WithAlpha(k, P::Splat(1.0f));
    c = alpha <= 0.0f ? Lanes{} : c;
    Lanes level = c + P::Thresholds(t, x);
    level = level < 0.0f ? Lanes{} : level;
    level = 255.0f < level ? P::Splat(255.0f) : level;
    P::StoreBytes(at, level, fill);
  });
}

}  // namespace
}  // namespace halvarn

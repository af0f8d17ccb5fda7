// The span kernels over runs of pixels (see SpanKernels), written once for registers of any
// width: whole registers, and the last few pixels either within the last whole register's
// worth or, where the output is not a function of the input alone, through part-register
// loads and stores.
#pragma once
#include <algorithm>
#include <cstdint>

#include "render/soft/soft_pixel_math.h"
#include "render/soft/soft_span_kernels.h"

namespace halvarn {
namespace {  // see soft_lanes_sse2.h

template <class V> constexpr std::int32_t kPixelsOf = sizeof(V) / sizeof(std::uint32_t);

template <class V> bool WeighRows(const std::uint32_t* top, const std::uint32_t* bottom, std::int32_t count,
                                  std::int32_t rowWeight, std::uint32_t* weighed) {
  constexpr std::int32_t n = kPixelsOf<V>;
  const V zero = Splat32<V>(0);
  const V weight = Splat16<V>(static_cast<std::int16_t>(rowWeight));
  V anyAlpha = zero;
  const auto weigh = [&](V upper, V lower) {
    const V mixed = PackBytes(Lerp16(UnpackLow8(upper, zero), UnpackLow8(lower, zero), weight),
                              Lerp16(UnpackHigh8(upper, zero), UnpackHigh8(lower, zero), weight));
    anyAlpha = Or(anyAlpha, mixed);
    return mixed;
  };
  if (count >= n) {
    for (std::int32_t column = 0; column + n <= count; column += n) {
      StorePixels(weighed + column, weigh(LoadPixels<V>(top + column), LoadPixels<V>(bottom + column)));
    }
    // The last few columns as the last whole register's worth, again weighing some of the
    // columns before them to the same bytes.
    if (count % n != 0) {
      const std::int32_t last = count - n;
      StorePixels(weighed + last, weigh(LoadPixels<V>(top + last), LoadPixels<V>(bottom + last)));
    }
  } else {
    // Padding of alpha 0 weighs to alpha 0 and so leaves the answer as it is.
    StorePart(weighed, weigh(LoadPart<V>(top, count), LoadPart<V>(bottom, count)), count);
  }
  return AllSet(Equal32(ShiftRight32<24>(anyAlpha), zero));
}

template <class V> void WalkAcross(std::int64_t start, std::int64_t step, std::int32_t count, std::int32_t* positions) {
  constexpr std::int32_t n = kPixelsOf<V>;
  V low = Ramp64<V>(start, step);
  V high = Add64(low, Splat64<V>(step * (n / 2)));
  const V stride = Splat64<V>(step * n);
  for (std::int32_t i = 0; i < count; i += n) {
    StorePixels(positions + i, Narrow64(ShiftRight64<24>(low), ShiftRight64<24>(high)));
    low = Add64(low, stride);
    high = Add64(high, stride);
  }
}

// floor() of values within ±2^51: adding and taking away 1.5 × 2^52, whose neighbours are
// whole numbers, rounds to the nearest whole one; then one less where that rounded up.
template <class D> D FloorOfModest(D x) {
  const D magic = SplatDouble<D>(6755399441055744.0);
  const D rounded = Sub(Add(x, magic), magic);
  return Sub(rounded, And(Less(x, rounded), SplatDouble<D>(1.0)));
}

// See SpanKernels::walkSegments. Each segment's start and step in doubles, every step exact:
// positions below 2^47 in 1/65536 texel, so a quotient by at most 15 pixels lies further from
// the next whole number than its rounding reaches, and whole textures' multiples stay below
// 2^53. Then its positions, start + i × step within 32 bits (see walkSegments).
template <class V> void WalkSegments(const float* firsts, const float* lasts, const std::int32_t* pixels,
                                     std::int32_t count, std::int32_t size, std::int32_t* positions) {
  using D = decltype(DoublesFor(V{}));
  constexpr std::int32_t n = kPixelsOf<V> / 2;
  const D sign = SplatDouble<D>(-0.0), zero = SplatDouble<D>(0.0), one = SplatDouble<D>(1.0);
  const D largestPosition = SplatDouble<D>(1e9), unit = SplatDouble<D>(65536.0);
  const D largestStep = SplatDouble<D>(33554432.0), period = SplatDouble<D>(static_cast<double>(size) * 65536.0);
  const D perPeriod = SplatDouble<D>(1.0 / (static_cast<double>(size) * 65536.0));
  alignas(32) std::int32_t starts[n], steps[n];
  for (std::int32_t i = 0; i < count; i += n) {
    // Beyond 1e9 texels, or not a number: the first end 0, the last end the first.
    D first = LoadWidened<D>(firsts + i), last = LoadWidened<D>(lasts + i);
    first = And(first, Less(AndNot(sign, first), largestPosition));
    const D lastKept = Less(AndNot(sign, last), largestPosition);
    last = Or(And(lastKept, last), AndNot(lastKept, first));
    const D from = FloorOfModest(Multiply(first, unit)), to = FloorOfModest(Multiply(last, unit));
    // The rise over the pixels, truncated toward 0; none over none.
    const D over = WidenInts<D>(pixels + i);
    const D quotient = And(Less(zero, over), Divide(Sub(to, from), Max(over, one)));
    const D perPixel = Or(FloorOfModest(AndNot(sign, quotient)), And(sign, quotient));
    StoreWholes(steps, Min(Max(perPixel, Sub(zero, largestStep)), largestStep));
    // The remainder by whole textures in [0, period): the quotient's floor, reckoned with the
    // period's reciprocal, is at most one off.
    D start = Sub(from, Multiply(FloorOfModest(Multiply(from, perPeriod)), period));
    start = Add(start, And(Less(start, zero), period));
    start = Sub(start, AndNot(Less(start, period), period));
    StoreWholes(starts, start);
    for (std::int32_t segment = 0; segment < n; ++segment) {
      std::int32_t* at = positions + (i + segment) * kWalkSegmentPixels;
      V walked = Ramp32<V>(starts[segment], steps[segment]);
      const V stride = Splat32<V>(static_cast<std::uint32_t>(steps[segment]) * kPixelsOf<V>);
      for (std::int32_t pixel = 0; pixel < kWalkSegmentPixels; pixel += kPixelsOf<V>) {
        StorePixels(at + pixel, ShiftRightSigned32<8>(walked));
        walked = Add32(walked, stride);
      }
    }
  }
}

// One register of pixels at positions (see SpanKernels::mixAndWriteRun) mixed across the weighed
// columns. Inlined into the run's loop, so its constants stay in registers across the run.
template <class V> [[gnu::always_inline]] inline V MixAt(const std::uint32_t* weighed, std::int32_t first, const std::int32_t* positions) {
  const V x = Sub32(LoadPixels<V>(positions), Splat32<V>(128));
  V left, right;
  GatherPairs(weighed, Sub32(ShiftRightSigned32<8>(x), Splat32<V>(static_cast<std::uint32_t>(first))), left, right);
  return MixPixels(left, right, And(x, Splat32<V>(255)));
}

// Sources times a colour into target pixels, a register at a time (see SpanKernels::writeRun).
template <class V> class RunWriter {
 public:
  RunWriter(std::uint32_t colour, bool blend)
      : colours_(Splat32<V>(colour)), modulate_(colour != 0xFFFFFFFFu), blend_(blend) {}

  void Whole(V source, std::uint32_t* to) const {
    Write(source, [to] { return LoadPixels<V>(to); }, [to](V pixels) { StorePixels(to, pixels); });
  }

  // The first count (fewer than a register's) of source's pixels: every pixel's bytes come
  // from its own lanes, so the lanes past them change none of them.
  void Part(V source, std::int32_t count, std::uint32_t* to) const {
    Write(source, [to, count] { return LoadPart<V>(to, count); },
          [to, count](V pixels) { StorePart(to, pixels, count); });
  }

 private:
  template <class Load, class Store> void Write(V source, Load load, Store store) const {
    if (modulate_) source = Modulate(source, colours_);
    const V alphas = ShiftRight32<24>(source);
    // Clear sources (the sky between clouds, the glare's dark) leave a blended target as it
    // was; opaque ones (the heart of a cloud) replace it, as the blend would.
    if (blend_ && AllSet(Equal32(alphas, Splat32<V>(0)))) return;
    const bool opaque = AllSet(Equal32(alphas, Splat32<V>(255)));
    const V old = load();
    store(blend_ && !opaque ? Blend(source, old) : Replace(source, old));
  }

  V colours_;
  bool modulate_, blend_;
};

template <class V> void WriteRun(const std::uint32_t* sources, std::uint32_t colour, bool blend, std::int32_t count,
                                 std::uint32_t* target) {
  constexpr std::int32_t n = kPixelsOf<V>;
  const RunWriter<V> writer(colour, blend);
  std::int32_t pixel = 0;
  for (; pixel + n <= count; pixel += n) writer.Whole(LoadPixels<V>(sources + pixel), target + pixel);
  if (pixel < count) writer.Part(LoadPart<V>(sources + pixel, count - pixel), count - pixel, target + pixel);
}

// The mix across and the write in one pass over the run: no sources stored and loaded again.
template <class V> void MixAndWriteRun(const std::uint32_t* weighed, std::int32_t first, const std::int32_t* xs,
                                       std::int32_t count, std::uint32_t colour, bool blend, std::uint32_t* target) {
  constexpr std::int32_t n = kPixelsOf<V>;
  const RunWriter<V> writer(colour, blend);
  std::int32_t pixel = 0;
  for (; pixel + n <= count; pixel += n) writer.Whole(MixAt<V>(weighed, first, xs + pixel), target + pixel);
  if (pixel < count) {
    // Padding at the run's last position reads within the weighed columns.
    alignas(32) std::int32_t positions[n];
    for (std::int32_t lane = 0; lane < n; ++lane) positions[lane] = xs[std::min(pixel + lane, count - 1)];
    writer.Part(MixAt<V>(weighed, first, positions), count - pixel, target + pixel);
  }
}

}  // namespace
}  // namespace halvarn

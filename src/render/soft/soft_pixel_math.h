// The span shader's 16-bit channel arithmetic, written once for registers of any width (see
// soft_lanes_sse2.h and soft_lanes_avx2.h): every pixel's bytes come from its own lanes alone,
// so four pixels at a time or eight give the same bytes.
#pragma once
#include <cstdint>

namespace halvarn {
namespace {  // see soft_lanes_sse2.h

// Lerp16, the mix of two channels by a weight, is a lane operation: each register width
// reckons it its own way to the same bytes.

// Each pixel's weight (0..255, in its 32-bit lane) in all four 16-bit channels, for the pixels
// UnpackLow8 spreads (low) and those UnpackHigh8 spreads (high).
template <class V> void SpreadWeights(V weights, V& low, V& high) {
  const V twice = Or(weights, ShiftLeft32<16>(weights));
  low = UnpackLow32(twice, twice);
  high = UnpackHigh32(twice, twice);
}

// Pixels left and right mixed across by weights (0..255 in 1/256, one per pixel).
template <class V> V MixPixels(V left, V right, V weights) {
  const V zero = Splat32<V>(0);
  V low, high;
  SpreadWeights(weights, low, high);
  return PackBytes(Lerp16(UnpackLow8(left, zero), UnpackLow8(right, zero), low),
                   Lerp16(UnpackHigh8(left, zero), UnpackHigh8(right, zero), high));
}

// x / 255 rounded, exact for 16-bit channels of 0..65025: with r = x + 128, the high half of
// r × 257 is (r + r / 256) / 256 rounded down, and as r is whole, so is (r + (r >> 8)) >> 8.
template <class V> V DivideBy255(V x) {
  return MultiplyHigh16(Add16(x, Splat16<V>(128)), Splat16<V>(257));
}

// a × b / 255 rounded, in 16-bit channels of 0..255.
template <class V> V Multiply16(V a, V b) { return DivideBy255(Multiply16Low(a, b)); }

// Texels times colours, channel by channel. White but for alpha (the glare's colour): colour
// bytes times 255/255 stay as they are, so only the alphas are multiplied, in the low 16 bits
// of 32-bit lanes.
template <class V> V Modulate(V texels, V colours) {
  const V colourBytes = Splat32<V>(0x00FFFFFF);
  if (AllSet(Equal32(And(colours, colourBytes), colourBytes))) {
    const V alphas = Multiply16(ShiftRight32<24>(texels), ShiftRight32<24>(colours));
    return Or(And(texels, colourBytes), ShiftLeft32<24>(alphas));
  }
  const V zero = Splat32<V>(0);
  return PackBytes(Multiply16(UnpackLow8(texels, zero), UnpackLow8(colours, zero)),
                   Multiply16(UnpackHigh8(texels, zero), UnpackHigh8(colours, zero)));
}

// Source alpha over the target, colour bytes only; the target's fourth byte stays. One
// rounding of (s × a + t × (255 - a)) / 255: the sum is at most 65025.
template <class V> V Blend(V source, V target) {
  const V zero = Splat32<V>(0);
  const V full = Splat16<V>(255);
  const auto half = [full](V s, V t) {
    const V alpha = SpreadAlpha16(s);
    return DivideBy255(Add16(Multiply16Low(s, alpha), Multiply16Low(t, Sub16(full, alpha))));
  };
  const V blended = PackBytes(half(UnpackLow8(source, zero), UnpackLow8(target, zero)),
                              half(UnpackHigh8(source, zero), UnpackHigh8(target, zero)));
  const V keep = Splat32<V>(0xFF000000u);
  return Or(AndNot(keep, blended), And(keep, target));
}

// The source's colour bytes, the target's fourth byte.
template <class V> V Replace(V source, V target) {
  const V keep = Splat32<V>(0xFF000000u);
  return Or(AndNot(keep, source), And(keep, target));
}

}  // namespace
}  // namespace halvarn

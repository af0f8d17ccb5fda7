// The picture filter's and dither's widest loops, built once for SSE2 (every x86-64 processor,
// one pixel a register) and once for AVX2 (two pixels a register): the same bytes either way.
#pragma once
#include <cstdint>
#include <vector>

#include "base/simd_choice.h"

namespace halvarn {

// The source pixels each target pixel gathers along one axis: taps consecutive source pixels
// from first[i], weighed by weights[i * taps + k]. Every target pixel has the same number of
// taps, the widest tent's; those a narrower tent does not reach weigh 0 and stand before or
// after its own, so that first[i] + taps never passes the source's end.
struct FilterTaps {
  std::uint32_t taps = 0;
  std::vector<std::uint32_t> first;  // one per target pixel
  std::vector<float> weights;        // taps per target pixel, normalised
  // For the horizontal pass, the weights laid out as the kernels load them: for each pair of
  // target pixels and each tap, the first pixel's weight four times, then the second's (0 past
  // the last pixel), so one load gives a register's weights, one pixel or two.
  std::vector<float> laneWeights;
};

struct PictureKernels {
  // weight x the premultiplied value of count straight R, G, B, A byte pixels at straight,
  // added to the count pixels of 4 floats at row, or in their place when first.
  void (*weighBytes)(const std::uint8_t* straight, std::uint32_t count, float weight, bool first, float* row);
  // weight x count premultiplied pixels of 4 floats, added to row's or in their place when first.
  void (*weighFloats)(const float* premultiplied, std::uint32_t count, float weight, bool first, float* row);
  // The horizontal pass: the gathered source row to width pixels at out, target pixel x
  // gathering taps source pixels from first[x] with its laneWeights.
  void (*scaleAcross)(const std::uint32_t* first, const float* laneWeights, std::uint32_t taps, std::uint32_t width,
                      const float* gathered, float* out);
  // width premultiplied pixels dithered into B, G, R, A bytes with the offsets t (column x & 7),
  // the fourth byte 0xFF when filler (X8R8G8B8), else alpha.
  void (*storeRow8888)(const float* row, std::uint32_t width, const float (&t)[8], bool filler, std::uint8_t* out);
};

using PictureSimd = SimdLevel;

// The set in use: the widest the processor runs, unless HALVARN_PICTURE_SIMD=sse2 (any case)
// in the environment at the first call asked for SSE2.
const PictureKernels& PictureKernelsInUse();
PictureSimd PictureSimdInUse();
// Switches the set in use from now on (tests comparing the sets); false, with nothing changed,
// when the processor cannot run it.
bool UsePictureSimd(PictureSimd simd);

extern const PictureKernels kSse2PictureKernels;
extern const PictureKernels kAvx2PictureKernels;

}  // namespace halvarn

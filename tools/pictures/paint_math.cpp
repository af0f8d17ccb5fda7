// Painting helpers: integer-hash noise keeps the generated pictures identical from run to run.
#include "paint_math.h"

#include <algorithm>
#include <cmath>

namespace halvarn {

namespace {

// Multiplies each input by an odd constant, xors the products and runs xor-shift and multiply
// rounds. Unsigned arithmetic wraps, so equal inputs give equal hashes on every run.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ c * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Dividing by 2^32 gives [0, 1), which is then stretched to [-1, 1).
double LatticeValue(std::int64_t x, std::int64_t y, std::uint32_t seed) {
  return Hash(std::uint32_t(x), std::uint32_t(y), seed) / 4294967296.0 * 2.0 - 1.0;
}

// Computes 6t^5 - 15t^4 + 10t^3, which is 0 at 0 and 1 at 1 with flat first and second derivatives
// at both ends, so no creases show along lattice lines.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Blends the four surrounding lattice values. floor puts negative coordinates in the lower cell,
// so x = -0.3 uses ix = -1 and tx = Fade(0.7).
double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = std::int64_t(fx), iy = std::int64_t(fy);
  const double tx = Fade(x - fx), ty = Fade(y - fy);
  const double top = LatticeValue(ix, iy, seed) * (1 - tx) + LatticeValue(ix + 1, iy, seed) * tx;
  const double bottom = LatticeValue(ix, iy + 1, seed) * (1 - tx) + LatticeValue(ix + 1, iy + 1, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

}  // namespace

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double SmoothStep(double edge0, double edge1, double v) {
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

Rgb LinearFromSrgb(int r, int g, int b) {
  auto decode = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return {decode(r), decode(g), decode(b)};
}

double SrgbFromLinear(double linear) {
  const double v = Clamp01(linear);
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Each octave stretches the coordinates about twofold, shifts them, halves the amplitude and takes
// another seed. Dividing by the summed amplitudes keeps the result in ValueNoise's range.
double Fbm(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0.0, amplitude = 0.5, norm = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + std::uint32_t(i) * 101u);
    norm += amplitude;
    x = x * 2.03 + 17.1;
    y = y * 2.03 - 9.7;
    amplitude *= 0.5;
  }
  return sum / norm;
}

double PixelGrain(std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
  return Hash(x, y, channel + 0x51u) / 4294967296.0 - 0.5;
}

// The grain dithers the rounding: a value of 0.5 gives 128 + grain, somewhere in 127.5 to 128.5,
// so floor yields 127 or 128 depending on the pixel.
std::uint8_t ToByte(double value, std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
  const double v = std::floor(Clamp01(value) * 255.0 + 0.5 + PixelGrain(x, y, channel));
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace halvarn

// Small deterministic helpers for painting: blends, smooth steps, value noise, sRGB bytes.
#pragma once
#include <cstdint>

namespace halvarn {

struct Rgb {
  double r = 0, g = 0, b = 0;  // linear light, 1 is full white
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }

double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double v);

// An sRGB byte (0..255) as linear light, and back.
Rgb LinearFromSrgb(int r, int g, int b);
double SrgbFromLinear(double linear);  // 0..1 in, 0..1 out

// Smooth noise in about -1..1, the same on every run: octaves of lattice value noise.
double Fbm(double x, double y, int octaves, std::uint32_t seed);

// A fixed per-pixel offset in [-0.5, 0.5) that breaks 8-bit gradients into fine grain.
double PixelGrain(std::uint32_t x, std::uint32_t y, std::uint32_t channel);

// value 0..1 to a byte, with grain, clamped.
std::uint8_t ToByte(double value, std::uint32_t x, std::uint32_t y, std::uint32_t channel);

}  // namespace halvarn

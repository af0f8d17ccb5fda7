// The sky: a zenith-to-horizon gradient, daylight scattered around the sun, haze, the sun's disc.
#include "sky_painter.h"

#include <algorithm>
#include <cmath>

#include "paint_math.h"
#include "sun_position.h"

namespace halvarn {

namespace {

// Lengths are in picture heights, so round things stay round at any aspect ratio.
constexpr double kSunRadius = 0.021;

const Rgb kZenith = LinearFromSrgb(16, 84, 180);
const Rgb kMiddle = LinearFromSrgb(60, 136, 214);
const Rgb kHorizon = LinearFromSrgb(186, 216, 238);
const Rgb kHaze = LinearFromSrgb(210, 230, 243);
const Rgb kScatteredWide = LinearFromSrgb(204, 232, 252);
const Rgb kScatteredClose = LinearFromSrgb(255, 253, 247);
const Rgb kDisc = LinearFromSrgb(255, 254, 248);

// pixel: one pixel's size in picture heights, for the disc's anti-aliased edge.
Rgb SkyAt(double x, double y, double aspect, double pixel) {
  Rgb colour = y < 0.5 ? Mix(kZenith, kMiddle, SmoothStep(-0.1, 0.5, y))
                       : Mix(kMiddle, kHorizon, std::pow(SmoothStep(0.5, 1.08, y), 1.2));

  const double dx = x - kSunX * aspect, dy = y - kSunY;
  const double d = std::sqrt(dx * dx + dy * dy);

  // The sky is darkest a quarter turn from the sun.
  colour = colour * (1.0 - 0.16 * SmoothStep(0.35, 1.7, d) * (1.0 - SmoothStep(0.6, 1.0, y)));

  // Soft haze, in broad horizontal drifts, thickening toward the horizon.
  const double drift = 0.5 + 0.5 * Fbm(x * 1.6, y * 5.5 + x * 0.35, 6, 11);
  const double haze = SmoothStep(0.3, 1.0, y) * 0.38 + 0.10 * SmoothStep(0.45, 0.9, drift) * (0.35 + y);
  colour = Mix(colour, kHaze, Clamp01(haze));

  // Daylight scattered around the sun: white close in, a pale blue-white wider out.
  const double wide = 0.34 * std::exp(-d / 0.16) + 0.12 * std::exp(-d / 0.5);
  colour = Mix(colour, kScatteredWide, Clamp01(wide));
  colour = Mix(colour, kScatteredClose, Clamp01(0.75 * std::exp(-d / 0.045)));

  // The disc, overexposed to white, with a thin bright rim of halo just outside it.
  const double disc = 1.0 - SmoothStep(kSunRadius - 1.5 * pixel, kSunRadius + 1.5 * pixel, d);
  const double rim = d > kSunRadius ? std::exp(-(d - kSunRadius) / 0.010) : 1.0;
  colour = Mix(colour, kDisc, Clamp01(std::max(disc, 0.85 * rim)));
  return colour;
}

}  // namespace

std::vector<std::uint8_t> PaintSky(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  const double aspect = double(width) / double(height);
  std::uint8_t* out = rgb.data();
  for (std::uint32_t py = 0; py < height; ++py) {
    for (std::uint32_t px = 0; px < width; ++px, out += 3) {
      const Rgb c = SkyAt((px + 0.5) / height, (py + 0.5) / height, aspect, 1.0 / height);
      out[0] = ToByte(SrgbFromLinear(c.r), px, py, 0);
      out[1] = ToByte(SrgbFromLinear(c.g), px, py, 1);
      out[2] = ToByte(SrgbFromLinear(c.b), px, py, 2);
    }
  }
  return rgb;
}

}  // namespace halvarn

// The glare: the light a camera lens would add around a bright sun, as colour with alpha.
#include "flare_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "paint_math.h"
#include "sun_position.h"

namespace halvarn {

namespace {

// Lengths are in picture heights; light is linear, 1 being the full glare.
struct Ghost {
  double along;   // position on the sun-to-centre line: 0 the sun, 1 the centre
  double radius;
  double ring;    // 0 a soft disc, else the ring's thickness
  double strength;
  Rgb tint;
};

struct Ray {
  double angle;   // radians
  double length;  // falloff distance
  double width;   // angular half width, radians
  double strength;
};

const Rgb kWarmWhite = LinearFromSrgb(255, 244, 226);
const Rgb kCoreWhite = LinearFromSrgb(255, 252, 246);

// The sun's own blaze, white, then a warm glow spreading wide around it.
Rgb Glow(double d) {
  return kCoreWhite * (0.95 * std::exp(-(d * d) / (0.03 * 0.03))) +
         kWarmWhite * (0.36 * std::exp(-d / 0.06) + 0.20 * std::exp(-d / 0.28));
}

std::vector<Ray> MakeRays() {
  std::vector<Ray> rays;
  constexpr double kTurn = 2.0 * std::numbers::pi;
  // Six long main streaks, as a six-bladed aperture gives, a little irregular.
  for (int i = 0; i < 6; ++i) {
    const double jitter = 0.5 * Fbm(i * 3.1, 0.7, 2, 21);
    rays.push_back({0.35 + kTurn * i / 6.0 + jitter * 0.12, 0.24 + 0.08 * jitter, 0.012, 0.24});
  }
  // Many fine, shorter ones between them.
  for (int i = 0; i < 48; ++i) {
    const double a = Fbm(i * 1.7, 4.2, 2, 37), b = Fbm(i * 2.3, 9.1, 2, 53);
    rays.push_back({kTurn * (i + 0.5 + 0.4 * a) / 48.0, 0.06 + 0.05 * (b + 1.0), 0.005, 0.07 + 0.04 * b});
  }
  return rays;
}

double RayLight(const std::vector<Ray>& rays, double dx, double dy, double d) {
  const double angle = std::atan2(dy, dx);
  double light = 0.0;
  for (const Ray& ray : rays) {
    double off = std::remainder(angle - ray.angle, 2.0 * std::numbers::pi);
    // The streak keeps a constant width near the sun, then narrows in angle.
    const double width = ray.width + 0.002 / std::max(d, 0.002);
    light += ray.strength * std::exp(-(off * off) / (width * width)) * std::exp(-d / ray.length);
  }
  return light * SmoothStep(0.0, 0.03, d);
}

Rgb GhostLight(const Ghost& g, double d) {
  if (g.ring > 0.0) {
    // Rings split their colours a little, red outermost, as a lens's dispersion does.
    auto band = [&](double shift) {
      const double t = (d - g.radius - shift * g.ring) / g.ring;
      return g.strength * std::exp(-t * t);
    };
    return {g.tint.r * band(0.6), g.tint.g * band(0.0), g.tint.b * band(-0.6)};
  }
  // A soft disc with a slightly brighter rim, as the ghost of an aperture looks.
  const double inside = 1.0 - SmoothStep(g.radius * 0.92, g.radius, d);
  const double rim = std::exp(-std::pow((d - g.radius * 0.93) / (g.radius * 0.08), 2));
  return g.tint * (g.strength * (0.75 * inside + 0.35 * rim));
}

}  // namespace

std::vector<std::uint8_t> PaintFlare(std::uint32_t width, std::uint32_t height) {
  const double aspect = double(width) / double(height);
  const double sunX = kSunX * aspect, sunY = kSunY;
  const double axisX = 0.5 * aspect - sunX, axisY = 0.5 - sunY;  // sun to centre
  const std::array<Ghost, 7> ghosts = {{
      {0.42, 0.012, 0.0, 0.10, LinearFromSrgb(255, 236, 200)},
      {0.78, 0.045, 0.0, 0.045, LinearFromSrgb(214, 240, 222)},
      {1.18, 0.020, 0.0, 0.07, LinearFromSrgb(255, 226, 190)},
      {1.36, 0.085, 0.006, 0.05, LinearFromSrgb(226, 236, 255)},
      {1.62, 0.030, 0.0, 0.06, LinearFromSrgb(232, 255, 236)},
      {1.92, 0.070, 0.0, 0.035, LinearFromSrgb(255, 222, 196)},
      {2.25, 0.150, 0.012, 0.035, LinearFromSrgb(236, 240, 255)},
  }};
  const std::vector<Ray> rays = MakeRays();

  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  std::uint8_t* out = rgba.data();
  for (std::uint32_t py = 0; py < height; ++py) {
    for (std::uint32_t px = 0; px < width; ++px, out += 4) {
      const double x = (px + 0.5) / height, y = (py + 0.5) / height;
      const double dx = x - sunX, dy = y - sunY;
      const double d = std::sqrt(dx * dx + dy * dy);
      // A faint horizontal streak through the sun, as wide lens coatings show.
      const double streak = 0.10 * std::exp(-(dy * dy) / (0.004 * 0.004)) * std::exp(-std::abs(dx) / 0.35);
      Rgb light = Glow(d) + kWarmWhite * (RayLight(rays, dx, dy, d) + streak);
      for (const Ghost& g : ghosts) {
        const double gx = x - (sunX + g.along * axisX), gy = y - (sunY + g.along * axisY);
        light = light + GhostLight(g, std::sqrt(gx * gx + gy * gy));
      }
      // The blend weighs the view by alpha directly, so alpha is the strongest channel's
      // light; the colour is that light's hue at full strength.
      const double strongest = std::max({light.r, light.g, light.b});
      const double alpha = Clamp01(strongest);
      const Rgb colour = strongest > 1e-6 ? light * (1.0 / strongest) : kWarmWhite;
      out[0] = ToByte(SrgbFromLinear(colour.r), px, py, 0);
      out[1] = ToByte(SrgbFromLinear(colour.g), px, py, 1);
      out[2] = ToByte(SrgbFromLinear(colour.b), px, py, 2);
      out[3] = ToByte(alpha, px, py, 3);
    }
  }
  return rgba;
}

}  // namespace halvarn

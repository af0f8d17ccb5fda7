// One description of the icon's shapes, drawn by both the pixel painter and the SVG writer, so
// that every size shows the same picture. Coordinates are fractions of the icon's side.
#include "icon_painter.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "paint_math.h"

namespace halvarn {

namespace {

// Centre and radius, in fractions of the icon's side, with y growing downwards.
struct Circle {
  double x, y, r;
};

// The sky: a rounded square with a small margin, as hicolor icons leave.
constexpr double kInset = 1.0 / 32, kCorner = 0.19;
// sRGB colours, 0..1: deep blue at the top to pale blue at the bottom.
constexpr Rgb kSkyTop{0.15, 0.40, 0.78}, kSkyBottom{0.62, 0.82, 0.96};
// The halo's opacity falls linearly from kHaloOpacity at the sun's edge to 0 at kHaloRadius. Shade
// and the SVG's radial gradient both use these numbers.
constexpr Circle kSun{0.66, 0.34, 0.15};
constexpr double kHaloRadius = 0.27, kHaloOpacity = 0.45;
constexpr Rgb kSunColour{1.0, 0.84, 0.33};
// The cloud: puffs over a flat base with rounded ends, white above, a grey-blue underside.
constexpr std::array<Circle, 3> kPuffs{{{0.35, 0.62, 0.15}, {0.53, 0.54, 0.19}, {0.71, 0.64, 0.13}}};
// The base's corner radius is half its height, 0.085, so its ends are half circles.
constexpr double kBaseLeft = 0.16, kBaseRight = 0.86, kBaseTop = 0.62, kBaseBottom = 0.79;
constexpr Rgb kCloudTop{1.0, 1.0, 1.0}, kCloudBottom{0.83, 0.88, 0.94};

double Sq(double v) { return v * v; }
// Points on the circle's edge count as inside.
bool Inside(const Circle& c, double x, double y) { return Sq(x - c.x) + Sq(y - c.y) <= Sq(c.r); }

// Tests the bounding box first, then clamps the point into the box shrunk by radius. Along the
// straight edges the clamp leaves the point in place; near a corner, the distance to the clamped
// point decides. For the frame, (0.04, 0.04) clamps to (0.22125, 0.22125), about 0.256 away, which
// is more than 0.19, so the point is outside.
bool InRoundedRect(double x, double y, double left, double top, double right, double bottom, double radius) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const double cx = std::fmin(std::fmax(x, left + radius), right - radius);
  const double cy = std::fmin(std::fmax(y, top + radius), bottom - radius);
  return Sq(x - cx) + Sq(y - cy) <= Sq(radius);
}

// The cloud is the union of the three puffs and the base.
bool InCloud(double x, double y) {
  for (const Circle& puff : kPuffs) {
    if (Inside(puff, x, y)) return true;
  }
  return InRoundedRect(x, y, kBaseLeft, kBaseTop, kBaseRight, kBaseBottom, (kBaseBottom - kBaseTop) / 2);
}

// Colour and opacity at one point, blends in sRGB as SVG renderers make them.
struct Sample {
  Rgb colour;
  double alpha = 0;
};

// Layers from back to front, each overwriting or blending over the last: sky gradient, then sun
// disc or halo, then cloud. Outside the frame the sample stays transparent black.
Sample Shade(double x, double y) {
  if (!InRoundedRect(x, y, kInset, kInset, 1 - kInset, 1 - kInset, kCorner)) return {};
  Rgb colour = Mix(kSkyTop, kSkyBottom, (y - kInset) / (1 - 2 * kInset));
  const double d = std::sqrt(Sq(x - kSun.x) + Sq(y - kSun.y));
  if (d <= kSun.r) {
    colour = kSunColour;
  } else if (d < kHaloRadius) {
    // At d = 0.21 the halo weight is 0.45 * 0.06 / 0.12 = 0.225.
    colour = Mix(colour, kSunColour, kHaloOpacity * (kHaloRadius - d) / (kHaloRadius - kSun.r));
  }
  // The middle puff's top is 0.54 - 0.19 = 0.35. From there the cloud shades from white to
  // grey-blue at the base's bottom, clamped, over the same span as the SVG's cloud gradient.
  const double cloudTop = kPuffs[1].y - kPuffs[1].r;
  if (InCloud(x, y)) colour = Mix(kCloudTop, kCloudBottom, Clamp01((y - cloudTop) / (kBaseBottom - cloudTop)));
  return {colour, 1};
}

// Rounds each 0..1 channel to 0..255 and writes it as two hex digits, so kSunColour gives #ffd654.
// Eight bytes hold the seven characters and the terminator.
std::string Hex(const Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
  return text;
}

// A coordinate on the SVG's 256-unit canvas.
std::string At(double v) {
  // Rounds to hundredths of a canvas unit, and %g drops trailing zeros: kInset gives 8, kSun.x
  // gives 168.96.
  char text[16];
  std::snprintf(text, sizeof text, "%g", std::round(v * 256 * 100) / 100);
  return text;
}

}  // namespace

// Each pixel averages 64 samples taken at the centres of an 8 x 8 grid. Colour is weighted by each
// sample's opacity and then divided by the summed opacity; alpha is the covered share. A
// frame-edge pixel with 16 of 64 samples inside gets alpha lround(63.75) = 64 and the mean colour
// of those 16.
std::vector<std::uint8_t> PaintIcon(std::uint32_t size) {
  // 8 x 8 samples a pixel smooth the edges even at 16 pixels.
  constexpr int kSamples = 8;
  std::vector<std::uint8_t> rgba(std::size_t{size} * size * 4);
  for (std::uint32_t py = 0; py < size; ++py) {
    for (std::uint32_t px = 0; px < size; ++px) {
      Rgb sum;  // premultiplied by each sample's opacity
      double alpha = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Sample s = Shade((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
          sum = sum + s.colour * s.alpha;
          alpha += s.alpha;
        }
      }
      std::uint8_t* out = &rgba[(std::size_t{py} * size + px) * 4];
      // A pixel with no covered sample would divide by zero, so it becomes transparent black
      // instead.
      const Rgb colour = alpha > 0 ? sum * (1 / alpha) : Rgb{};
      out[0] = std::uint8_t(std::lround(Clamp01(colour.r) * 255));
      out[1] = std::uint8_t(std::lround(Clamp01(colour.g) * 255));
      out[2] = std::uint8_t(std::lround(Clamp01(colour.b) * 255));
      out[3] = std::uint8_t(std::lround(alpha / (kSamples * kSamples) * 255));
    }
  }
  return rgba;
}

// Builds the same drawing from the same constants, in Shade's order (sky, halo, sun, cloud), all
// clipped to the rounded frame. Gradients use userSpaceOnUse so their ends are canvas positions.
// The halo's first stop sits at kSun.r / kHaloRadius, written by std::to_string as 0.555556.
std::string IconSvg() {
  const double side = 1 - 2 * kInset, base = kBaseBottom - kBaseTop, cloudTop = kPuffs[1].y - kPuffs[1].r;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      "  <defs>\n"
      "    <linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + At(kInset) +
      "\" x2=\"0\" y2=\"" + At(1 - kInset) + "\">\n"
      "      <stop offset=\"0\" stop-color=\"" + Hex(kSkyTop) + "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"" + Hex(kSkyBottom) + "\"/>\n"
      "    </linearGradient>\n"
      "    <radialGradient id=\"halo\" gradientUnits=\"userSpaceOnUse\" cx=\"" + At(kSun.x) + "\" cy=\"" +
      At(kSun.y) + "\" r=\"" + At(kHaloRadius) + "\">\n"
      "      <stop offset=\"" + std::to_string(kSun.r / kHaloRadius) + "\" stop-color=\"" + Hex(kSunColour) +
      "\" stop-opacity=\"" + std::to_string(kHaloOpacity) + "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"" + Hex(kSunColour) + "\" stop-opacity=\"0\"/>\n"
      "    </radialGradient>\n"
      "    <linearGradient id=\"cloud\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + At(cloudTop) +
      "\" x2=\"0\" y2=\"" + At(kBaseBottom) + "\">\n"
      "      <stop offset=\"0\" stop-color=\"" + Hex(kCloudTop) + "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"" + Hex(kCloudBottom) + "\"/>\n"
      "    </linearGradient>\n"
      "    <clipPath id=\"frame\"><rect x=\"" + At(kInset) + "\" y=\"" + At(kInset) + "\" width=\"" + At(side) +
      "\" height=\"" + At(side) + "\" rx=\"" + At(kCorner) + "\"/></clipPath>\n"
      "  </defs>\n"
      "  <g clip-path=\"url(#frame)\">\n"
      "    <rect x=\"" + At(kInset) + "\" y=\"" + At(kInset) + "\" width=\"" + At(side) + "\" height=\"" + At(side) +
      "\" fill=\"url(#sky)\"/>\n"
      "    <circle cx=\"" + At(kSun.x) + "\" cy=\"" + At(kSun.y) + "\" r=\"" + At(kHaloRadius) +
      "\" fill=\"url(#halo)\"/>\n"
      "    <circle cx=\"" + At(kSun.x) + "\" cy=\"" + At(kSun.y) + "\" r=\"" + At(kSun.r) + "\" fill=\"" +
      Hex(kSunColour) + "\"/>\n"
      "    <g fill=\"url(#cloud)\">\n";
  // One gradient fills the whole group, so the puffs and the base share the single vertical blend
  // that Shade applies to the entire cloud.
  for (const Circle& puff : kPuffs) {
    svg += "      <circle cx=\"" + At(puff.x) + "\" cy=\"" + At(puff.y) + "\" r=\"" + At(puff.r) + "\"/>\n";
  }
  svg += "      <rect x=\"" + At(kBaseLeft) + "\" y=\"" + At(kBaseTop) + "\" width=\"" + At(kBaseRight - kBaseLeft) +
         "\" height=\"" + At(base) + "\" rx=\"" + At(base / 2) + "\"/>\n"
         "    </g>\n"
         "  </g>\n"
         "</svg>\n";
  return svg;
}

}  // namespace halvarn

// The span shader: one pixel at a time, each from its own position only, so that bands and
// threads never change a result.
#include "render/soft/soft_span.h"

#include <algorithm>
#include <cmath>

namespace halvarn {

namespace {

// A texel coordinate in 1/256 texel, bounded well inside 32 bits whatever the input.
std::int32_t Fixed8(float texels) {
  const float scaled = std::floor(texels * 256.0f);
  return static_cast<std::int32_t>(std::clamp(scaled, -1073741824.0f, 1073741824.0f));
}

// Texel addressing that repeats the texture, as OpenGL's default wrap does.
struct Wrap {
  std::int32_t size;
  std::int32_t mask;  // size - 1 for a power of two, otherwise -1
  std::int32_t operator()(std::int32_t i) const {
    if (mask >= 0) return i & mask;
    const std::int32_t r = i % size;
    return r < 0 ? r + size : r;
  }
};

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {  // weight 0..256 towards b
  const std::uint32_t redBlue = ((a & 0xFF00FFu) * (256 - weight) + (b & 0xFF00FFu) * weight + 0x800080u) >> 8;
  const std::uint32_t alphaGreen =
      (((a >> 8) & 0xFF00FFu) * (256 - weight) + ((b >> 8) & 0xFF00FFu) * weight + 0x800080u) >> 8;
  return (redBlue & 0xFF00FFu) | (alphaGreen & 0xFF00FFu) << 8;
}

struct Sampler {
  const std::uint32_t* texels;
  std::int32_t pitch;
  Wrap wrapX, wrapY;
  float width, height;

  std::uint32_t At(std::int32_t x, std::int32_t y) const { return texels[wrapY(y) * pitch + wrapX(x)]; }

  std::uint32_t Point(float u, float v) const {
    return At(Fixed8(u * width) >> 8, Fixed8(v * height) >> 8);
  }

  // Texel centres at + 0.5; weights in 1/256.
  std::uint32_t Linear(float u, float v) const {
    const std::int32_t x = Fixed8(u * width) - 128, y = Fixed8(v * height) - 128;
    const std::int32_t x0 = x >> 8, y0 = y >> 8;
    const auto wx = static_cast<std::uint32_t>(x & 255), wy = static_cast<std::uint32_t>(y & 255);
    const std::uint32_t top = Lerp(At(x0, y0), At(x0 + 1, y0), wx);
    const std::uint32_t bottom = Lerp(At(x0, y0 + 1), At(x0 + 1, y0 + 1), wx);
    return Lerp(top, bottom, wy);
  }
};

Wrap WrapFor(std::int32_t size) { return {size, (size & (size - 1)) == 0 ? size - 1 : -1}; }

std::uint32_t Modulate(std::uint32_t texel, std::uint32_t colour) {
  if (colour == 0xFFFFFFFFu) return texel;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= MultiplyUnorm8((texel >> shift) & 0xFFu, (colour >> shift) & 0xFFu) << shift;
  }
  return out;
}

// Source alpha over the target; the target's fourth byte stays.
std::uint32_t Blend(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t alpha = source >> 24;
  if (alpha == 255) return (source & 0xFFFFFFu) | (target & 0xFF000000u);
  if (alpha == 0) return target;
  std::uint32_t out = target & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= (MultiplyUnorm8((source >> shift) & 0xFFu, alpha) + MultiplyUnorm8((target >> shift) & 0xFFu, 255 - alpha))
           << shift;
  }
  return out;
}

struct RowPlane {
  float at0, perX;  // value at column 0's centre, step per column
  float At(std::int32_t x) const { return at0 + perX * static_cast<float>(x); }
};

RowPlane InRow(const SoftPlane& p, double centreY) {
  return {static_cast<float>(p.c + p.b * centreY + p.a * 0.5), static_cast<float>(p.a)};
}

std::uint32_t ColourAt(const SoftTriangle& t, std::int32_t x, double centreY, float q) {
  if (t.flatColour) return t.flat;
  std::uint32_t colour = 0;
  for (int channel = 0; channel < 4; ++channel) {
    const float value = InRow(t.colour[channel], centreY).At(x) / q;
    colour |= static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 255.0f))) << (8 * channel);
  }
  return colour;
}

}  // namespace

void ShadeSpan(const SoftShading& shading, const SoftTriangle& t, std::int32_t y, std::int32_t begin, std::int32_t end,
               std::uint32_t* target) {
  const double centreY = y + 0.5;
  const RowPlane q = InRow(t.q, centreY), u = InRow(t.u, centreY), v = InRow(t.v, centreY);
  if (!shading.texels.texels) {
    for (std::int32_t x = begin; x < end; ++x) {
      const std::uint32_t colour = ColourAt(t, x, centreY, q.At(x));
      target[x] = shading.blend ? Blend(colour, target[x]) : (colour & 0xFFFFFFu) | (target[x] & 0xFF000000u);
    }
    return;
  }
  const SoftTexels& texels = shading.texels;
  const Sampler sampler{texels.texels, texels.pitchTexels, WrapFor(texels.width), WrapFor(texels.height),
                        static_cast<float>(texels.width), static_cast<float>(texels.height)};
  // The quad's derivatives come from its top-left pixel and its right and lower neighbours.
  const double quadCentreY = (y & ~1) + 0.5;
  const RowPlane quadQ = InRow(t.q, quadCentreY), quadU = InRow(t.u, quadCentreY), quadV = InRow(t.v, quadCentreY);
  const RowPlane belowQ = InRow(t.q, quadCentreY + 1), belowU = InRow(t.u, quadCentreY + 1),
                 belowV = InRow(t.v, quadCentreY + 1);
  std::int32_t quadX = -1;
  bool linear = false;
  for (std::int32_t x = begin; x < end; ++x) {
    if (shading.linearMagnification && (x & ~1) != quadX) {
      quadX = x & ~1;
      const float r0 = 1.0f / quadQ.At(quadX), r1 = 1.0f / quadQ.At(quadX + 1), r2 = 1.0f / belowQ.At(quadX);
      const float u0 = quadU.At(quadX) * r0, v0 = quadV.At(quadX) * r0;
      const float dudx = (quadU.At(quadX + 1) * r1 - u0) * sampler.width;
      const float dvdx = (quadV.At(quadX + 1) * r1 - v0) * sampler.height;
      const float dudy = (belowU.At(quadX) * r2 - u0) * sampler.width;
      const float dvdy = (belowV.At(quadX) * r2 - v0) * sampler.height;
      // More than one texel a pixel along either axis: minified, sampled at the nearest texel.
      const float rho = std::max(std::max(std::abs(dudx), std::abs(dvdx)), std::max(std::abs(dudy), std::abs(dvdy)));
      linear = !(rho > 1.0f);
    }
    const float qx = q.At(x);
    const float r = 1.0f / qx;
    const float s = u.At(x) * r, tc = v.At(x) * r;
    const std::uint32_t texel = linear ? sampler.Linear(s, tc) : sampler.Point(s, tc);
    const std::uint32_t source = Modulate(texel, ColourAt(t, x, centreY, qx));
    target[x] = shading.blend ? Blend(source, target[x]) : (source & 0xFFFFFFu) | (target[x] & 0xFF000000u);
  }
}

}  // namespace halvarn

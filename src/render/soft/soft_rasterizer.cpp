// Clipping in homogeneous coordinates, projection to pixels with 8 bits below the pixel, the
// top-left fill rule, and perspective-correct attribute planes.
#include "render/soft/soft_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace halvarn {

namespace {
constexpr int kClipPlanes = 6;
constexpr int kMaxClipped = 3 + kClipPlanes;
constexpr double kSubpixels = 256.0;

// Signed distance to a clip plane, inside at 0 and above: the OpenGL device's volume,
// -w..w across and 0..w in depth.
float PlaneDistance(const SoftClipVertex& p, int plane) {
  switch (plane) {
    case 0: return p.w + p.x;
    case 1: return p.w - p.x;
    case 2: return p.w + p.y;
    case 3: return p.w - p.y;
    case 4: return p.z;
    default: return p.w - p.z;
  }
}

SoftClipVertex Between(const SoftClipVertex& a, const SoftClipVertex& b, float t) {
  const auto mix = [t](float from, float to) { return from + (to - from) * t; };
  SoftClipVertex p{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w), mix(a.u, b.u), mix(a.v, b.v), {}};
  for (int c = 0; c < 4; ++c) p.colour[c] = mix(a.colour[c], b.colour[c]);
  return p;
}

// Sutherland-Hodgman against every plane the polygon crosses; the count that remains.
int Clip(SoftClipVertex (&polygon)[kMaxClipped], int count) {
  for (int plane = 0; plane < kClipPlanes && count >= 3; ++plane) {
    SoftClipVertex kept[kMaxClipped];
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
      const SoftClipVertex& a = polygon[i];
      const SoftClipVertex& b = polygon[(i + 1) % count];
      const float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
      if (da >= 0) kept[keptCount++] = a;
      if ((da >= 0) != (db >= 0) && keptCount < kMaxClipped) kept[keptCount++] = Between(a, b, da / (da - db));
    }
    count = keptCount;
    std::copy(kept, kept + count, polygon);
  }
  return count;
}

bool Inside(const SoftClipVertex& p) {
  for (int plane = 0; plane < kClipPlanes; ++plane) {
    if (!(PlaneDistance(p, plane) >= 0)) return false;
  }
  return true;
}

struct Projected {
  std::int64_t x, y;  // 1/256 pixel
  double q;           // 1/w
  double attributes[6];  // u, v, colour channels, each times 1/w
};

Projected Project(const SoftClipVertex& p, Size target) {
  const double q = 1.0 / p.w;
  Projected out;
  // Down the picture is up in clip space.
  out.x = std::llround((p.x * q + 1.0) * 0.5 * target.width * kSubpixels);
  out.y = std::llround((1.0 - p.y * q) * 0.5 * target.height * kSubpixels);
  out.q = q;
  const float values[6] = {p.u, p.v, p.colour[0], p.colour[1], p.colour[2], p.colour[3]};
  for (int i = 0; i < 6; ++i) out.attributes[i] = values[i] * q;
  return out;
}

// The plane through three corners' values, over pixel positions.
SoftPlane PlaneOf(const Projected (&c)[3], double v0, double v1, double v2, double area) {
  const double x0 = c[0].x / kSubpixels, y0 = c[0].y / kSubpixels;
  const double x1 = c[1].x / kSubpixels - x0, y1 = c[1].y / kSubpixels - y0;
  const double x2 = c[2].x / kSubpixels - x0, y2 = c[2].y / kSubpixels - y0;
  const double d1 = v1 - v0, d2 = v2 - v0;
  SoftPlane plane;
  plane.a = (d1 * y2 - d2 * y1) / area;
  plane.b = (d2 * x1 - d1 * x2) / area;
  plane.c = v0 - plane.a * x0 - plane.b * y0;
  return plane;
}

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {  // b > 0
  const std::int64_t quotient = a / b;
  return quotient * b > a ? quotient - 1 : quotient;
}

void SetUpProjected(Projected (&c)[3], Size target, bool flatColour, std::uint32_t flat,
                    std::vector<SoftTriangle>& triangles) {
  std::int64_t area2 = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  if (area2 == 0) return;
  // No culling: both windings are drawn, turned so that the inside is positive.
  if (area2 < 0) {
    std::swap(c[1], c[2]);
    area2 = -area2;
  }
  SoftTriangle t;
  std::int64_t minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int i = 0; i < 3; ++i) {
    const Projected& a = c[i];
    const Projected& b = c[(i + 1) % 3];
    t.dx[i] = b.x - a.x;
    t.dy[i] = b.y - a.y;
    t.x0[i] = a.x;
    t.y0[i] = a.y;
    // Top-left rule: a pixel centre on a top or left edge is inside, on any other edge outside.
    const bool topLeft = t.dy[i] < 0 || (t.dy[i] == 0 && t.dx[i] > 0);
    t.bias[i] = topLeft ? 0 : 1;
    minX = std::min(minX, a.x);
    maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
  }
  // Pixels whose centre (n + 0.5) can lie within the corners' extent.
  const auto firstPixel = [](std::int64_t low) { return FloorDivide(low - 128 + 255, 256); };
  const auto endPixel = [](std::int64_t high) { return FloorDivide(high - 128, 256) + 1; };
  t.left = static_cast<std::int32_t>(std::max<std::int64_t>(0, firstPixel(minX)));
  t.top = static_cast<std::int32_t>(std::max<std::int64_t>(0, firstPixel(minY)));
  t.right = static_cast<std::int32_t>(std::min<std::int64_t>(target.width, endPixel(maxX)));
  t.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(target.height, endPixel(maxY)));
  if (t.left >= t.right || t.top >= t.bottom) return;

  const double area = static_cast<double>(area2) / (kSubpixels * kSubpixels);
  t.q = PlaneOf(c, c[0].q, c[1].q, c[2].q, area);
  t.u = PlaneOf(c, c[0].attributes[0], c[1].attributes[0], c[2].attributes[0], area);
  t.v = PlaneOf(c, c[0].attributes[1], c[1].attributes[1], c[2].attributes[1], area);
  t.flatColour = flatColour;
  t.flat = flat;
  if (!flatColour) {
    for (int channel = 0; channel < 4; ++channel) {
      t.colour[channel] = PlaneOf(c, c[0].attributes[2 + channel], c[1].attributes[2 + channel],
                                  c[2].attributes[2 + channel], area);
    }
  }
  triangles.push_back(t);
}
}  // namespace

void SetUpTriangle(const SoftClipVertex (&corners)[3], Size target, std::vector<SoftTriangle>& triangles) {
  bool flatColour = true;
  for (int channel = 0; channel < 4; ++channel) {
    flatColour = flatColour && corners[0].colour[channel] == corners[1].colour[channel] &&
                 corners[0].colour[channel] == corners[2].colour[channel];
  }
  std::uint32_t flat = 0;
  for (int channel = 0; channel < 4; ++channel) {
    const float value = std::clamp(corners[0].colour[channel], 0.0f, 255.0f);
    flat |= static_cast<std::uint32_t>(std::lround(value)) << (8 * channel);
  }

  SoftClipVertex polygon[kMaxClipped] = {corners[0], corners[1], corners[2]};
  int count = 3;
  if (!Inside(corners[0]) || !Inside(corners[1]) || !Inside(corners[2])) count = Clip(polygon, count);
  if (count < 3) return;
  // Corners that are not numbers, or on the eye's plane, have no place on the view: the
  // triangle is dropped rather than drawn anywhere.
  for (int i = 0; i < count; ++i) {
    const SoftClipVertex& p = polygon[i];
    if (!(p.w > 0) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w)) return;
  }
  const Projected first = Project(polygon[0], target);
  Projected previous = Project(polygon[1], target);
  for (int i = 2; i < count; ++i) {
    const Projected next = Project(polygon[i], target);
    Projected fan[3] = {first, previous, next};
    SetUpProjected(fan, target, flatColour, flat, triangles);
    previous = next;
  }
}

void SpanOfRow(const SoftTriangle& t, std::int32_t y, std::int32_t& begin, std::int32_t& end) {
  std::int64_t low = t.left, high = t.right;  // high exclusive
  const std::int64_t centreY = std::int64_t{y} * 256 + 128;
  for (int i = 0; i < 3; ++i) {
    // edge(px) = slope × px + offset over pixel columns px, centre X = 256 px + 128.
    const std::int64_t slope = -t.dy[i] * 256;
    const std::int64_t offset = t.dx[i] * (centreY - t.y0[i]) - t.dy[i] * (128 - t.x0[i]) - t.bias[i];
    if (slope > 0) {
      low = std::max(low, -FloorDivide(offset, slope));  // ceil(-offset / slope)
    } else if (slope < 0) {
      high = std::min(high, FloorDivide(offset, -slope) + 1);
    } else if (offset < 0) {
      high = low;
    }
  }
  begin = static_cast<std::int32_t>(low);
  end = static_cast<std::int32_t>(std::max(low, high));
}

}  // namespace halvarn

// Matching the whole-view quad, and blending its texels over the pixels as llvmpipe would.
#include "render/view_overlay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace halvarn {

namespace {

struct PretransformedVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;  // ARGB
  float u, v;
};

bool IsCorner(const PretransformedVertex& vertex, Size view) {
  const auto width = static_cast<float>(view.width), height = static_cast<float>(view.height);
  return (vertex.x == 0 || vertex.x == width) && (vertex.y == 0 || vertex.y == height) &&
         vertex.u == vertex.x / width && vertex.v == vertex.y / height && vertex.rhw == 1 && vertex.z >= 0 &&
         vertex.z <= 1;
}

bool Opposite(const PretransformedVertex& a, const PretransformedVertex& b) { return a.x != b.x && a.y != b.y; }

// a × b / 255 for 8-bit a and b, rounded the way llvmpipe's 8-bit blend rounds it. Every
// step fits 16 bits (at most 65025 + 254 + 128), which lets the compiler do many at once.
inline std::uint16_t MultiplyNormalised(std::uint16_t a, std::uint16_t b) {
  const auto product = static_cast<std::uint16_t>(a * b);
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(product + (product >> 8) + 128) >> 8);
}

// One row's bytes, each with its own source alpha: a plain loop over bytes that vectorises.
void BlendRow(const std::uint8_t* texels, const std::uint8_t* sourceAlpha, std::uint8_t* pixels, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::uint16_t source = sourceAlpha[i];
    const auto mixed = static_cast<std::uint16_t>(MultiplyNormalised(texels[i], source) +
                                                  MultiplyNormalised(pixels[i], static_cast<std::uint16_t>(255 - source)));
    pixels[i] = static_cast<std::uint8_t>(mixed > 255 ? 255 : mixed);
  }
}

}  // namespace

std::optional<std::uint8_t> WholeViewWhiteQuadAlpha(const std::uint8_t* vertices, std::uint32_t stride, Size view) {
  if (view.width <= 0 || view.height <= 0 || stride < sizeof(PretransformedVertex)) return std::nullopt;
  std::array<PretransformedVertex, 4> strip;
  for (std::size_t i = 0; i < strip.size(); ++i) {
    std::memcpy(&strip[i], vertices + i * stride, sizeof(PretransformedVertex));
    if (!IsCorner(strip[i], view) || strip[i].diffuse != strip[0].diffuse) return std::nullopt;
  }
  if ((strip[0].diffuse & 0x00FFFFFFu) != 0x00FFFFFFu) return std::nullopt;
  // Triangles (0, 1, 2) and (1, 2, 3) tile the rectangle when they share its diagonal.
  if (!Opposite(strip[1], strip[2]) || !Opposite(strip[0], strip[3])) return std::nullopt;
  return static_cast<std::uint8_t>(strip[0].diffuse >> 24);
}

void BlendWhiteTintedTexels(const std::uint8_t* texels, std::int32_t texelPitch, std::uint8_t alpha,
                            std::uint8_t* pixels, std::int32_t pixelPitch, Size size) {
  // A fully transparent tint leaves every pixel as it is (x × 255 rounds back to x).
  if (alpha == 0) return;
  // The fragment's alpha, texel alpha / 255 × alpha / 255 in floats, converted to 8 bits.
  std::array<std::uint8_t, 256> sourceAlpha;
  for (std::uint32_t texelAlpha = 0; texelAlpha < 256; ++texelAlpha) {
    const float product = (static_cast<float>(texelAlpha) * (1.0f / 255)) * (static_cast<float>(alpha) * (1.0f / 255));
    sourceAlpha[texelAlpha] = static_cast<std::uint8_t>(std::lrintf(product * 255.0f));
  }
  // Per byte of a row: the texel's source alpha for blue, green and red, and 0 for the
  // fourth byte, which the blend then keeps (x × 255 rounds back to x).
  const auto width = static_cast<std::size_t>(size.width);
  std::vector<std::uint8_t> rowAlpha(4 * width);
  for (std::int32_t row = 0; row < size.height; ++row) {
    const std::uint8_t* texelRow = texels + static_cast<std::ptrdiff_t>(row) * texelPitch;
    for (std::size_t column = 0; column < width; ++column) {
      const std::uint8_t source = sourceAlpha[texelRow[4 * column + 3]];
      rowAlpha[4 * column] = rowAlpha[4 * column + 1] = rowAlpha[4 * column + 2] = source;
      rowAlpha[4 * column + 3] = 0;
    }
    BlendRow(texelRow, rowAlpha.data(), pixels + static_cast<std::ptrdiff_t>(row) * pixelPitch, 4 * width);
  }
}

}  // namespace halvarn

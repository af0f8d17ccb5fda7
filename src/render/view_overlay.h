// A texture laid over the whole view texel for pixel and blended by source alpha, done by the processor with the rounding of Mesa's llvmpipe.
#pragma once
#include <cstdint>
#include <optional>

#include "render/graphics.h"

namespace halvarn {

// The opacity of a strip of four pre-transformed vertices (x, y, z, rhw, ARGB colour, u, v;
// the layout of kFvfXyzRhw | kFvfDiffuse | kFvfTex1, stride bytes apart) when its two
// triangles cover the view's rectangle exactly once, texture coordinates running 0..1 with
// the pixels, rhw 1, depth inside 0..1 and the same white colour at every corner: point
// sampled, a texture of the view's size then meets every pixel with the texel at the same
// place. Empty for any other strip.
std::optional<std::uint8_t> WholeViewWhiteQuadAlpha(const std::uint8_t* vertices, std::uint32_t stride, Size view);

// Blends A8R8G8B8 texels (bytes B, G, R, A), tinted white with the opacity alpha, over
// X8R8G8B8 pixels (B, G, R, and a fourth byte that stays as it is) by the texel's alpha times
// alpha. pixelsRedFirst takes pixels that arrive as R, G, B, X (OpenGL's own order), and
// leaves them B, G, R, X like the others.
// The rounding is llvmpipe's for an 8-bit target: the source alpha is the float product
// converted to 8 bits, each product of two 8-bit numbers is taken as (p + (p >> 8) + 128) >> 8,
// and their sum saturates at 255.
void BlendWhiteTintedTexels(const std::uint8_t* texels, std::int32_t texelPitch, std::uint8_t alpha,
                            std::uint8_t* pixels, std::int32_t pixelPitch, Size size, bool pixelsRedFirst);

}  // namespace halvarn

// Stores one ARGB colour as a texel of each cloud texture format, little-endian.
#pragma once
#include <cstdint>

namespace halvarn {

// Writes one texel at cursor and advances cursor by the texel's size in bytes.
using TexelPacker = void (*)(std::uint8_t*& cursor, std::uint32_t colour);

// The packers are inline so that a row loop bound to one of them at compile time can fold the
// store into its own code; their addresses are still usable as TexelPacker values.

// 4 bytes: blue, green, red, alpha.
inline void PackA8R8G8B8(std::uint8_t*& cursor, std::uint32_t colour) {
  cursor[0] = static_cast<std::uint8_t>(colour);
  cursor[1] = static_cast<std::uint8_t>(colour >> 8);
  cursor[2] = static_cast<std::uint8_t>(colour >> 16);
  cursor[3] = static_cast<std::uint8_t>(colour >> 24);
  cursor += 4;
}

// 2 bytes: the red channel as luminance, then alpha (the shading only passes greys).
inline void PackA8L8(std::uint8_t*& cursor, std::uint32_t colour) {
  cursor[0] = static_cast<std::uint8_t>(colour >> 16);
  cursor[1] = static_cast<std::uint8_t>(colour >> 24);
  cursor += 2;
}

// 2 bytes: the upper nibble of each channel, alpha in bits 12-15, then red, green, blue.
inline void PackA4R4G4B4(std::uint8_t*& cursor, std::uint32_t colour) {
  const std::uint32_t texel = ((colour >> 16) & 0xF000u) | ((colour >> 12) & 0x0F00u) |
                              ((colour >> 8) & 0x00F0u) | ((colour >> 4) & 0x000Fu);
  cursor[0] = static_cast<std::uint8_t>(texel);
  cursor[1] = static_cast<std::uint8_t>(texel >> 8);
  cursor += 2;
}

}  // namespace halvarn

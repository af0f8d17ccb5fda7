// Builds the density-to-colour table from the cloudiness threshold.
#include "cloud/colour_table.h"

namespace halvarn {

namespace {

std::uint32_t Grey(std::uint32_t alpha, std::uint32_t grey) {
  return (alpha << 24) | (grey << 16) | (grey << 8) | grey;
}

}  // namespace

void BuildColorTable(double threshold, ColourTable& table) {
  for (std::int32_t i = 0; i < 256; ++i) {
    if (static_cast<double>(i) < threshold) {
      table[i] = 0;
      continue;
    }
    // Truncated toward zero; 0 or more since i >= threshold.
    const auto v = static_cast<std::int32_t>(13.0 * i - threshold * 13.0);
    if (v < 255) {
      table[i] = Grey(static_cast<std::uint32_t>(v), 0xAA);
    } else {
      const std::int32_t g = 255 - (v - 255) / 10;
      table[i] = Grey(255, static_cast<std::uint32_t>(2 * g / 3));
    }
  }
}

}  // namespace halvarn

// Mapping dialog units to pixels.
#include "setup/dialog_units.h"

#include <cstdint>
#include <cstdlib>

namespace halvarn {

namespace {
// value * numerator / denominator in 64 bits, rounded to nearest, halves away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

int AverageCharWidth(int alphabetWidth) { return (alphabetWidth / 26 + 1) / 2; }

PixelRect MapDialogRect(int x, int y, int width, int height, DialogBaseUnits units) {
  return {ScaleRounded(x, units.x, 4), ScaleRounded(y, units.y, 8), ScaleRounded(width, units.x, 4),
          ScaleRounded(height, units.y, 8)};
}

}  // namespace halvarn

// Dialog units to pixels, from the dialog font's base units.
#pragma once

namespace halvarn {

// Pixels per 4 horizontal and per 8 vertical dialog units: the dialog font's average
// character width and its character height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// The average character width, derived from the width in pixels of the 52 letters
// "A".."Z" "a".."z" set as one line: that width over 52, rounded to nearest.
int AverageCharWidth(int alphabetWidth);

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Each coordinate times the base unit over 4 (horizontal) or 8 (vertical), rounded to
// nearest with halves away from zero.
PixelRect MapDialogRect(int x, int y, int width, int height, DialogBaseUnits units);

}  // namespace halvarn

// Noise, smoothing, upsampling and normalising passes over 16-bit density grids.
#include "cloud/field_passes.h"

namespace halvarn {

namespace {

// Sums are 32-bit; the store back into a cell keeps the low 16 bits.
std::int16_t Cell(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

void SmoothField(std::int16_t* grid, std::int32_t w, std::int32_t h) {
  // Rows 0..h-3 and row h-2 but its last cell read only cells after themselves, so the in-place
  // pass sees the values from before it. A row's last cell reads on into the next row's start.
  const std::int32_t lastRow = (h - 1) * w;
  for (std::int32_t i = 0; i < lastRow - 1; ++i) {
    grid[i] = Cell((grid[i] + grid[i + 1] + grid[i + w] + grid[i + w + 1]) / 4);
  }
  // Last cell of row h-2: itself, the first cell of the last row and the cell below.
  const std::int32_t i = lastRow - 1;
  grid[i] = Cell((grid[i] + grid[i + 1] + grid[i + w]) / 3);
  // The last row wraps to row 0, which is already smoothed.
  for (std::int32_t x = 0; x < w - 1; ++x) {
    grid[lastRow + x] = Cell((grid[lastRow + x] + grid[lastRow + x + 1] + grid[x] + grid[x + 1]) / 4);
  }
  // The very last cell takes cell (1, 0) as its fourth term, not cell (0, h-1).
  const std::int32_t last = lastRow + w - 1;
  grid[last] = Cell((grid[last] + grid[w - 1] + grid[0] + grid[1]) / 4);
}

void PerturbAndSmooth(std::int16_t* grid, std::int32_t w, std::int32_t h, std::int32_t amplitude,
                      RandomSequence& random) {
  const std::int32_t cells = w * h;
  for (std::int32_t i = 0; i < cells; ++i) {
    grid[i] = Cell(grid[i] + random.Next() * amplitude / 32767);
  }
  SmoothField(grid, w, h);
}

void UpsampleField(const std::int16_t* src, std::int16_t* dst, std::int32_t w, std::int32_t h) {
  const std::int32_t dstWidth = 2 * w;
  for (std::int32_t y = 0; y < h; ++y) {
    const std::int16_t* row = src + y * w;
    const std::int16_t* below = src + ((y + 1) % h) * w;
    std::int16_t* top = dst + 2 * y * dstWidth;
    std::int16_t* bottom = top + dstWidth;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t right = (x + 1) % w;
      const std::int32_t s = row[x];
      top[2 * x] = Cell(s);
      top[2 * x + 1] = Cell((s + row[right]) / 2);
      bottom[2 * x] = Cell((s + below[x]) / 2);
      // The diagonal child averages two cells only: the cell and its lower-right neighbour.
      bottom[2 * x + 1] = Cell((s + below[right]) / 2);
    }
  }
}

void NormalizeField(std::int16_t* field, std::int32_t cellCount) {
  // One pass, and a value that raises max is not compared with min: min stays 255 when no value
  // below 255 comes after the rising run at the start, and cells of that run below the min found
  // come out negative. Callers read the cells as 16-bit patterns, so that is kept.
  std::int32_t max = 0;
  std::int32_t min = 255;
  for (std::int32_t i = 0; i < cellCount; ++i) {
    const std::int32_t value = field[i];
    if (value > max) {
      max = value;
    } else if (value < min) {
      min = value;
    }
  }
  // max == min (every cell equal, or a rising run ending on a level stretch) leaves nothing to
  // stretch: the field becomes clear sky, 0 everywhere, rather than dividing by zero.
  const std::int32_t range = max - min;
  for (std::int32_t i = 0; i < cellCount; ++i) {
    field[i] = range == 0 ? std::int16_t{0} : Cell((field[i] - min) * 255 / range);
  }
}

}  // namespace halvarn

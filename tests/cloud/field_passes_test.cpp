// Smoothing, upsampling and normalising of density grids on small worked examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cloud/field_passes.h"

namespace halvarn {
namespace {

using Cells = std::vector<std::int16_t>;

TEST(FieldPassesTest, SmoothFieldWrapsTheLastRowAndCell) {
  const struct {
    const char* name;
    Cells grid;
    Cells smoothed;
  } cases[] = {
      {"ramp",
       {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60},
       {10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 50, 31, 35, 39, 26}},
      // The corner spreads to itself and, through the wrap, to the first and last cell of the
      // last row; the last cell reads cell (1, 0), which stays 0.
      {"single peak",
       {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 6}},
  };
  for (const auto& c : cases) {
    Cells grid = c.grid;
    SmoothField(grid.data(), 4, 4);
    EXPECT_EQ(grid, c.smoothed) << c.name;
  }
}

TEST(FieldPassesTest, SmoothFieldOfTwoRowsAndTruncation) {
  // Two rows: no full rows before row h-2; negative sums truncate toward zero.
  Cells grid = {-5, 0, 1, 2, -3, 4};
  SmoothField(grid.data(), 3, 2);
  // Row 0: (-5+0+2-3)/4 = -1, (0+1-3+4)/4 = 0, last cell (1+2+4)/3 = 2.
  // Row 1: (2-3-1+0)/4 = 0, (-3+4+0+2)/4 = 0, last (4+2-1+0)/4 = 1.
  EXPECT_EQ(grid, (Cells{-1, 0, 2, 0, 0, 1}));
}

TEST(FieldPassesTest, UpsampleFieldDoublesWithWrap) {
  const Cells source = {0, 10, 20, 30};
  Cells doubled(16, -1);
  UpsampleField(source.data(), doubled.data(), 2, 2);
  EXPECT_EQ(doubled, (Cells{0, 5, 10, 5, 10, 15, 20, 15, 20, 25, 30, 25, 10, 15, 20, 15}));
}

TEST(FieldPassesTest, UpsampleFieldDiagonalAveragesTwoCellsOnly) {
  // With the lower-right neighbour 0 the diagonal child is half the cell, whatever the
  // right and lower neighbours hold.
  const Cells source = {101, 50, 50, 0};
  Cells doubled(16, -1);
  UpsampleField(source.data(), doubled.data(), 2, 2);
  EXPECT_EQ(doubled[1 * 4 + 1], 50);
  EXPECT_EQ(doubled[0 * 4 + 1], 75);
}

TEST(FieldPassesTest, NormalizeFieldFollowsTheOnePassMinMax) {
  const struct {
    const char* name;
    Cells cells;
    Cells normalised;
  } cases[] = {
      {"min caught", {0, 50, 100, 25}, {0, 127, 255, 63}},
      // Every value above 255: min stays 255 and the darkest cell is above 0.
      {"all above 255", {300, 400, 500, 350}, {46, 150, 255, 98}},
      // The smallest value sits in the rising run at the start and is never compared with min.
      {"rising run", {100, 200, 300, 250}, {-765, -255, 255, 0}},
      {"all equal above 255", {400, 400, 400}, {255, 255, 255}},
      // max == min: nothing to stretch, the field becomes clear sky.
      {"all zero", {0, 0, 0}, {0, 0, 0}},
      {"all equal", {7, 7, 7, 7}, {0, 0, 0, 0}},
      {"all 255", {255, 255}, {0, 0}},
      {"rising run then level", {1, 3, 3}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Cells cells = c.cells;
    NormalizeField(cells.data(), static_cast<std::int32_t>(cells.size()));
    EXPECT_EQ(cells, c.normalised) << c.name;
  }
}

}  // namespace
}  // namespace halvarn

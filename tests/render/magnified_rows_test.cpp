// The rows where a perspective draw can only magnify its texture: checked against the exact
// texel rates of a floor receding to the horizon, and of a square facing the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/magnified_rows.h"

namespace halvarn::testing {
namespace {

constexpr Size kView{640, 480};

// A row vector [x y z 1] to clip coordinates x*f, y*f, z, with w the distance z ahead of the eye.
Matrix LookingAlongZ(float f) {
  Matrix m;
  m.m[0][0] = f;
  m.m[1][1] = f;
  m.m[2][2] = 1;
  m.m[2][3] = 1;
  return m;
}

// The floor y = -1 from z = 1 to 1000, one texture edge every `cell` world units along x and z.
std::vector<TexturedTriangle> Floor(float cell) {
  const float nearZ = 1, farZ = 1000, halfWidth = 2000;
  const auto corner = [&](float x, float z) { return TexturedCorner{x, -1, z, x / cell, z / cell}; };
  return {{corner(-halfWidth, nearZ), corner(halfWidth, nearZ), corner(halfWidth, farZ)},
          {corner(-halfWidth, nearZ), corner(halfWidth, farZ), corner(-halfWidth, farZ)}};
}

// The floor's exact largest u-rate plus v-rate, texels per pixel, over rows top..bottom (pixel
// edges) and the whole width, taken one pixel wider on every side. Below the horizon (Y < 0)
// the pixel at device coordinates X, Y sees u = -X / (Y cell), v = -f / (Y cell); the rates
// grow toward the horizon, so the band's worst is at its top edge and the view's side.
double FloorRate(std::int32_t top, float f, float cell, Size texture) {
  const double highestY = 1 - 2.0 * (top - 1) / kView.height;
  if (highestY >= 0) return INFINITY;
  const double x = 1 + 2.0 / kView.width, y = -highestY;
  const double uRate = texture.width * std::max(2 / (kView.width * y * cell), 2 * x / (kView.height * y * y * cell));
  const double vRate = texture.height * 2 * f / (kView.height * y * y * cell);
  return uRate + vRate;
}

void ExpectRunsCoverTheViewInOrder(const std::vector<RowRun>& runs) {
  ASSERT_FALSE(runs.empty());
  std::int32_t next = 0;
  for (const RowRun& run : runs) {
    EXPECT_EQ(run.top, next);
    EXPECT_GT(run.rows, 0);
    next = run.top + run.rows;
  }
  EXPECT_EQ(next, kView.height);
}

TEST(MagnifiedRowsTest, OnlyRowsWhereTheFloorMagnifiesEverywhereAreMarkedAndNoneFarBelowIsMissed) {
  const float f = 2.0f, cell = 4.0f;
  const std::vector<TexturedTriangle> floor = Floor(cell);
  for (const std::int32_t edge : {32, 128, 1024}) {
    SCOPED_TRACE(edge);
    const Size texture{edge, edge};
    const std::vector<RowRun> runs = MagnifiedRowRuns(floor, LookingAlongZ(f), kView, texture);
    ExpectRunsCoverTheViewInOrder(runs);
    for (const RowRun& run : runs) {
      for (std::int32_t top = run.top; top < run.top + run.rows; top += kMagnificationBandRows) {
        const double exact = FloorRate(top, f, cell, texture);
        if (run.magnifiedOnly) EXPECT_LT(exact, 1.0) << "rows from " << top << " can be minified";
        // Allowing the bound twice the exact rate, rows this far from minifying are taken.
        if (exact < 0.45) EXPECT_TRUE(run.magnifiedOnly) << "rows from " << top << " (exact rate " << exact << ")";
      }
    }
    // Above the horizon and next to it, nothing is certain.
    EXPECT_FALSE(runs.front().magnifiedOnly);
  }
}

// A square facing the eye at w = 1 over the whole view shows the texture at width/640 texels
// per pixel across and height/480 down.
TEST(MagnifiedRowsTest, AFacingSquareIsMagnifiedOnlyWhenBothRatesTogetherStayBelowOneTexel) {
  const auto corner = [](float x, float y, float u, float v) { return TexturedCorner{x, y, 1, u, v}; };
  const std::vector<TexturedTriangle> square = {{corner(-1, -1, 0, 1), corner(1, -1, 1, 1), corner(1, 1, 1, 0)},
                                                {corner(-1, -1, 0, 1), corner(1, 1, 1, 0), corner(-1, 1, 0, 0)}};
  struct Case {
    Size texture;
    bool magnifiedOnly;
  };
  for (const Case& c : {Case{{128, 128}, true}, Case{{320, 32}, true}, Case{{256, 256}, false}, Case{{1024, 1}, false},
                        Case{{1, 480}, false}}) {
    SCOPED_TRACE(std::to_string(c.texture.width) + "x" + std::to_string(c.texture.height));
    const std::vector<RowRun> runs = MagnifiedRowRuns(square, LookingAlongZ(1), kView, c.texture);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].rows, kView.height);
    EXPECT_EQ(runs[0].magnifiedOnly, c.magnifiedOnly);
  }
}

TEST(MagnifiedRowsTest, ATriangleSeenEdgeOnLeavesEveryRowInDoubt) {
  std::vector<TexturedTriangle> triangles = Floor(4.0f);
  // In the plane x = 0, which holds the eye.
  triangles.push_back({TexturedCorner{0, -1, 1, 0, 0}, TexturedCorner{0, 1, 5, 1, 0}, TexturedCorner{0, -1, 9, 0, 1}});
  const std::vector<RowRun> runs = MagnifiedRowRuns(triangles, LookingAlongZ(2), kView, {32, 32});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].magnifiedOnly);
}

}  // namespace
}  // namespace halvarn::testing

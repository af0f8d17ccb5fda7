// Bounding how many texels a perspective triangle maps onto one pixel, band by band of rows.
#include "render/magnified_rows.h"

#include <algorithm>
#include <cmath>

namespace halvarn {

namespace {
// Below one texel per pixel with room for the renderer's rounding of interpolated coordinates.
constexpr double kMagnifiedBelow = 0.9;

// An attribute divided by w, as a linear function of the normalised device coordinates X, Y
// (right and up, -1..1): a * X + b * Y + c. Perspective-correct interpolation makes u/w, v/w
// and 1/w exactly such functions over the triangle's plane.
struct ScreenLinear {
  double a = 0, b = 0, c = 0;
  double At(double x, double y) const { return a * x + b * y + c; }
};

// u/w, v/w and 1/w of one triangle.
struct TrianglePlanes {
  ScreenLinear u, v, q;
};

double Determinant(const double k[3][3]) {
  return k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
         k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
}

bool PlanesOf(const TexturedTriangle& triangle, const Matrix& m, TrianglePlanes& planes) {
  // Rows of clip x, y, w, one a corner. A function alpha*x + beta*y + gamma*w of clip
  // coordinates that takes an attribute's values at the corners is that attribute divided by
  // w written in X, Y.
  double k[3][3];
  double rowLengths = 1;
  for (int i = 0; i < 3; ++i) {
    const TexturedCorner& p = triangle[i];
    const int clipColumns[3] = {0, 1, 3};
    for (int c = 0; c < 3; ++c) {
      const int column = clipColumns[c];
      k[i][c] = p.x * m.m[0][column] + p.y * m.m[1][column] + p.z * m.m[2][column] + m.m[3][column];
    }
    rowLengths *= std::sqrt(k[i][0] * k[i][0] + k[i][1] * k[i][1] + k[i][2] * k[i][2]);
  }
  const double det = Determinant(k);
  // Relative to the rows' lengths, a determinant near 0 is a triangle seen (almost) edge-on,
  // whose rates cannot be bounded.
  if (!std::isfinite(det) || !(std::abs(det) > 1e-9 * rowLengths)) return false;
  // Cramer's rule for k * (alpha, beta, gamma) = values.
  const auto solve = [&](const double values[3]) {
    double coefficients[3];
    for (int column = 0; column < 3; ++column) {
      double replaced[3][3];
      for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) replaced[row][c] = c == column ? values[row] : k[row][c];
      }
      coefficients[column] = Determinant(replaced) / det;
    }
    return ScreenLinear{coefficients[0], coefficients[1], coefficients[2]};
  };
  const double us[3] = {triangle[0].u, triangle[1].u, triangle[2].u};
  const double vs[3] = {triangle[0].v, triangle[1].v, triangle[2].v};
  const double ones[3] = {1, 1, 1};
  planes = {solve(us), solve(vs), solve(ones)};
  return true;
}

// Normalised device coordinates of a rectangle of pixel coordinates' corners (x right, y down).
struct Corners {
  double x[4], y[4];
};

Corners CornersOf(double left, double top, double right, double bottom, Size view) {
  Corners corners;
  const double xs[2] = {2 * left / view.width - 1, 2 * right / view.width - 1};
  const double ys[2] = {1 - 2 * top / view.height, 1 - 2 * bottom / view.height};
  for (int i = 0; i < 4; ++i) {
    corners.x[i] = xs[i & 1];
    corners.y[i] = ys[i >> 1];
  }
  return corners;
}

// Upper bound over the rectangle of the larger of |d(texels)/dx| and |d(texels)/dy| in pixels
// for one attribute; infinite when 1/w is not positive over it. With s = S/Q, dS/dX = S.a and
// dQ/dX = Q.a, ds/dX = (S.a Q - S Q.a) / Q^2: the numerator is linear in X, Y, so its largest
// size over the rectangle is at a corner, as is Q's smallest value.
double RateBound(const ScreenLinear& s, const ScreenLinear& q, const Corners& corners, Size view, double texels) {
  double smallestQ = INFINITY, largestX = 0, largestY = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = corners.x[i], y = corners.y[i];
    const double qHere = q.At(x, y), sHere = s.At(x, y);
    smallestQ = std::min(smallestQ, qHere);
    largestX = std::max(largestX, std::abs(s.a * qHere - sHere * q.a));
    largestY = std::max(largestY, std::abs(s.b * qHere - sHere * q.b));
  }
  if (!(smallestQ > 0)) return INFINITY;
  const double perQ = texels / (smallestQ * smallestQ);
  // One pixel is 2/width of X and 2/height of Y.
  return std::max(largestX * perQ * 2 / view.width, largestY * perQ * 2 / view.height);
}

bool BandIsMagnifiedOnly(const std::vector<TrianglePlanes>& planes, const Corners& corners, Size view, Size texture) {
  for (const TrianglePlanes& p : planes) {
    const double bound = RateBound(p.u, p.q, corners, view, texture.width) +
                         RateBound(p.v, p.q, corners, view, texture.height);
    if (!(bound < kMagnifiedBelow)) return false;
  }
  return true;
}
}  // namespace

std::vector<RowRun> MagnifiedRowRuns(std::span<const TexturedTriangle> triangles, const Matrix& worldViewProjection,
                                     Size view, Size texture) {
  std::vector<RowRun> runs;
  if (view.height <= 0 || view.width <= 0) return runs;
  if (texture.width <= 0 || texture.height <= 0) return {{0, view.height, false}};
  std::vector<TrianglePlanes> planes(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    if (!PlanesOf(triangles[i], worldViewProjection, planes[i])) return {{0, view.height, false}};
  }
  for (std::int32_t top = 0; top < view.height; top += kMagnificationBandRows) {
    const std::int32_t rows = std::min(kMagnificationBandRows, view.height - top);
    const Corners corners = CornersOf(-1.0, top - 1.0, view.width + 1.0, top + rows + 1.0, view);
    const bool magnifiedOnly = BandIsMagnifiedOnly(planes, corners, view, texture);
    if (!runs.empty() && runs.back().magnifiedOnly == magnifiedOnly) {
      runs.back().rows += rows;
    } else {
      runs.push_back({top, rows, magnifiedOnly});
    }
  }
  return runs;
}

}  // namespace halvarn

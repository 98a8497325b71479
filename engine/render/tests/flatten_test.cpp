// Flattening: chords stay within the tolerance of the true curve, and the cheap paths (culled
// curves, empty subpaths) keep what a fill needs.
#include "engine/render/flatten.h"

#include <gtest/gtest.h>

#include <cmath>

namespace parlo::render {
namespace {

double DistanceToSegment(Point p, Point a, Point b) {
  Point ab = b - a;
  double t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-300), 0.0, 1.0);
  return Length(p - (a + ab * t));
}

// Every point of the curve lies within the tolerance of the polyline, through a matrix that
// rotates, skews and scales.
TEST(Flatten, ChordsStayWithinTheTolerance) {
  struct Row {
    Point p0, c, p1;
    double tolerance;
  } rows[] = {{{0, 0}, {50, 100}, {100, 0}, 0.05},
              {{0, 0}, {1000, -300}, {10, 5}, 0.25},
              {{3, 3}, {3.1, 3}, {3.2, 3.05}, 0.01},
              {{-40, 10}, {60, 10}, {-40, 10.5}, 0.05}};
  Matrix m = Matrix::Rotate(0.4).Then({1.5, 0.2, 0.3, 0.8, 7, -3});
  for (const Row& r : rows) {
    Path path;
    path.MoveTo(r.p0);
    path.QuadTo(r.c, r.p1);
    Polylines lines;
    Flatten(path, m, r.tolerance, nullptr, lines);
    ASSERT_EQ(lines.contours.size(), 1u);
    const auto& pts = lines.points;
    EXPECT_EQ(pts.front(), m.Apply(r.p0));
    EXPECT_EQ(pts.back(), m.Apply(r.p1));
    for (int i = 0; i <= 1000; ++i) {
      double t = i / 1000.0, u = 1 - t;
      Point q = m.Apply(r.p0 * (u * u) + r.c * (2 * t * u) + r.p1 * (t * t));
      double best = 1e300;
      for (size_t k = 0; k + 1 < pts.size(); ++k)
        best = std::min(best, DistanceToSegment(q, pts[k], pts[k + 1]));
      ASSERT_LE(best, r.tolerance * 1.0001) << "t " << t;
    }
  }
}

TEST(Flatten, CurvesBeyondTheCullEdgeBecomeLinesAndLoneMovesVanish) {
  Path path;
  path.MoveTo({5, 5});  // a move with nothing after it
  path.MoveTo({-50, 0});
  path.QuadTo({-90, 40}, {-50, 80});  // wholly left of the cull rectangle
  path.QuadTo({50, 90}, {60, 40});    // crosses it
  path.Close();
  IntRect cull{0, 0, 100, 100};
  Polylines lines;
  Flatten(path, Matrix{}, 0.05, &cull, lines);
  ASSERT_EQ(lines.contours.size(), 1u);
  EXPECT_TRUE(lines.contours[0].closed);
  EXPECT_EQ(lines.points[0], (Point{-50, 0}));
  EXPECT_EQ(lines.points[1], (Point{-50, 80}));
  EXPECT_GT(lines.points.size(), 10u);
}

// Coordinates that no device could show are brought within range instead of overflowing.
TEST(Flatten, CoordinatesAreLimited) {
  Path path;
  path.MoveTo({0, 0});
  path.LineTo({1e300, -1e300});
  path.LineTo({NAN, 3});
  Polylines lines;
  Flatten(path, Matrix{}, 0.05, nullptr, lines);
  ASSERT_EQ(lines.points.size(), 3u);
  EXPECT_EQ(lines.points[1], (Point{kCoordinateLimit, -kCoordinateLimit}));
  EXPECT_EQ(lines.points[2], (Point{0, 0}));  // through the matrix the NaN reaches y as well
}

}  // namespace
}  // namespace parlo::render

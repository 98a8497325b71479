/*
 * Turns a path's moves, lines and quadratic curves into contours of device-space points. Flatten
 * walks the verbs with one running index into the points, maps and limits each point before
 * further arithmetic, and leaves curves to AddQuad, which chooses the number of chords.
 */
#include "engine/render/flatten.h"

#include <algorithm>
#include <cmath>

namespace parlo::render {

double LimitCoordinate(double v) {
  if (v > kCoordinateLimit) return kCoordinateLimit;
  if (v < -kCoordinateLimit) return -kCoordinateLimit;
  // A NaN fails both comparisons above and is the one value unequal to itself.
  return v == v ? v : 0;
}

namespace {

Point ToDevice(const Matrix& m, Point p) {
  Point d = m.Apply(p);
  return {LimitCoordinate(d.x), LimitCoordinate(d.y)};
}

// All three points must lie beyond the same edge; the curve stays within their triangle, so it
// cannot enter the rectangle.
bool AllOutside(const IntRect& r, Point a, Point b, Point c) {
  return (a.x <= r.left && b.x <= r.left && c.x <= r.left) ||
         (a.x >= r.right && b.x >= r.right && c.x >= r.right) ||
         (a.y <= r.top && b.y <= r.top && c.y <= r.top) ||
         (a.y >= r.bottom && b.y >= r.bottom && c.y >= r.bottom);
}

// A chord of n equal parameter steps strays from the curve by |p0 - 2 p1 + p2| / (4 n^2).
void AddQuad(Point p0, Point p1, Point p2, double tolerance, const IntRect* cull, Polylines& out) {
  if (cull && AllOutside(*cull, p0, p1, p2)) {
    out.Add(p2);
    return;
  }
  double bend = Length(p0 - p1 * 2 + p2);
  // Solves the formula above for n: a bend of 20 at tolerance 0.05 gives sqrt(100) = 10 chords.
  double steps = std::ceil(std::sqrt(bend / (4 * tolerance)));
  int n = steps >= 1024 ? 1024 : steps < 1 ? 1 : int(steps);
  for (int i = 1; i < n; ++i) {
    double t = double(i) / n, u = 1 - t;
    out.Add(p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t));
  }
  // The end point is added as given, not computed at t = 1, so the next segment joins without a
  // rounding gap.
  out.Add(p2);
}

}  // namespace

void Flatten(const Path& path, const Matrix& toDevice, double tolerance, const IntRect* cull,
             Polylines& out) {
  // Written negated so that a NaN is replaced too; zero would make AddQuad divide by zero.
  if (!(tolerance >= 1e-4)) tolerance = 1e-4;
  const auto& points = path.Points();
  size_t at = 0;
  bool started = false;  // the current contour has a line or curve
  Point start, last;
  // A contour with no line or curve is only its move point, the last one added.
  auto finish = [&] {
    // Popping is right only while the move point is still the last one, so this runs before the
    // next contour starts.
    if (started) return;
    out.points.pop_back();
    out.contours.pop_back();
  };
  bool inContour = false;
  for (Path::Verb verb : path.Verbs()) {
    switch (verb) {
      case Path::Verb::Move:
        if (inContour) finish();
        start = last = ToDevice(toDevice, points[at++]);
        out.StartContour(start);
        inContour = true;
        started = false;
        break;
      case Path::Verb::Line:
        last = ToDevice(toDevice, points[at++]);
        out.Add(last);
        started = true;
        break;
      case Path::Verb::Quad: {
        Point control = ToDevice(toDevice, points[at]);
        Point to = ToDevice(toDevice, points[at + 1]);
        at += 2;
        AddQuad(last, control, to, tolerance, cull, out);
        last = to;
        started = true;
        break;
      }
      case Path::Verb::Close:
        if (started) out.contours.back().closed = true;
        break;
    }
  }
  if (inContour) finish();
}

}  // namespace parlo::render

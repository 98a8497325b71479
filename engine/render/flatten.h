// Flattening: a path through a matrix into polylines in device space, each quadratic curve
// replaced by chords that stay within `tolerance` pixels of it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/path.h"

namespace parlo::render {

// Device coordinates are limited to this many pixels either side of the origin (a NaN becomes 0),
// so that no input can overflow the arithmetic after it.
inline constexpr double kCoordinateLimit = 16777216.0;

// Tolerance the drawing functions use unless told otherwise, in pixels.
inline constexpr double kDefaultTolerance = 0.05;

// Contours stored one after another: contour i has the points [end of i - 1, end of i).
struct Polylines {
  struct Contour {
    uint32_t end = 0;
    bool closed = false;
  };
  std::vector<Point> points;
  std::vector<Contour> contours;

  void Clear() {
    points.clear();
    contours.clear();
  }
  uint32_t Begin(size_t contour) const { return contour ? contours[contour - 1].end : 0; }
  void StartContour(Point p) {
    points.push_back(p);
    contours.push_back({uint32_t(points.size()), false});
  }
  void Add(Point p) {
    points.push_back(p);
    contours.back().end = uint32_t(points.size());
  }
};

// Appends the path's subpaths to `out`; a subpath with no line or curve is left out. A curve
// whose control points all lie on the far side of an edge of `cull` (when given) becomes a
// straight line: outside the area drawn only its end points matter to a fill. Each curve gets at
// most 1024 chords.
void Flatten(const Path& path, const Matrix& toDevice, double tolerance, const IntRect* cull, Polylines& out);

// A device coordinate brought within kCoordinateLimit.
double LimitCoordinate(double v);

}  // namespace parlo::render

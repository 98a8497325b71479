// A path as movies and the drawing API describe outlines: moves, straight lines and quadratic
// curves, in the shape's own coordinates. Subpaths may be open; a fill closes each one with a
// straight line, a stroke draws them as they are.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/geometry.h"

namespace parlo::render {

class Path {
 public:
  enum class Verb : uint8_t { Move, Line, Quad, Close };

  // A line or curve before any move starts at (0, 0), as the drawing API's pen does.
  void MoveTo(Point p);
  void LineTo(Point p);
  void QuadTo(Point control, Point to);
  // Joins the subpath's end to its start; the next line starts a new subpath there.
  void Close();
  void Clear();

  bool Empty() const { return verbs_.empty(); }
  // Move and Line take one point each, Quad two (control, end), Close none.
  const std::vector<Verb>& Verbs() const { return verbs_; }
  const std::vector<Point>& Points() const { return points_; }

 private:
  void EnsureStarted();
  std::vector<Verb> verbs_;
  std::vector<Point> points_;
  bool open_ = false;  // a subpath is under way: lines may follow without a move
  Point start_;
};

}  // namespace parlo::render

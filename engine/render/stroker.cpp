#include "engine/render/stroker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace parlo::render {

double DeviceStrokeWidth(const StrokeStyle& style, const Matrix& m) {
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double scale = 1;
  switch (style.scaling) {
    case StrokeStyle::Scaling::Both:
      scale = (sx + sy) / 2;
      break;
    case StrokeStyle::Scaling::VerticalOnly:
      scale = sy;
      break;
    case StrokeStyle::Scaling::HorizontalOnly:
      scale = sx;
      break;
    case StrokeStyle::Scaling::None:
      break;
  }
  double w = style.width * scale;
  if (!(w >= 1)) return 1;  // also a NaN
  return std::min(w, kCoordinateLimit);
}

namespace {

Point Normal(Point d) { return {-d.y, d.x}; }

class Outliner {
 public:
  Outliner(const StrokeStyle& style, double width, double tolerance, Polylines& out)
      : style_(style), half_(width / 2), out_(out) {
    double t = std::clamp(tolerance, 1e-3, half_);
    // The angle whose chord strays `t` from an arc of radius half_; at least 8, at most 256 a turn.
    double step = 2 * std::acos(1 - t / half_);
    step_ = std::clamp(step, 2 * std::numbers::pi / 256, 2 * std::numbers::pi / 8);
    miter_ = std::max(style.miterLimit == style.miterLimit ? style.miterLimit : 1.0, 1.0) * width;
  }

  void Contour(const Point* p, size_t n, bool closed) {
    points_.assign(p, p + n);
    auto same = [](Point a, Point b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; };
    points_.erase(std::unique(points_.begin(), points_.end(), same), points_.end());
    if (closed && points_.size() > 1 && same(points_.front(), points_.back())) points_.pop_back();
    if (points_.empty()) return;
    if (points_.size() == 1) {
      DrawDot(points_[0]);
      return;
    }
    if (closed) {
      // Two loops, one each side, running opposite ways: the ring between them has winding 1.
      out_.StartContour(Offset(0, 0));
      Side(true);
      // A loop of two points is a line there and back: its one outline already goes round both
      // sides, and a second would count every edge pixel twice.
      if (points_.size() == 2) return;
      std::reverse(points_.begin(), points_.end());
      out_.StartContour(Offset(0, 0));
      Side(true);
      return;
    }
    // One loop: out along the left side, round the end cap, back along the other side.
    out_.StartContour(Offset(0, 0));
    Side(false);
    Cap(points_.back(), Direction(points_.size() - 2), style_.endCap);
    std::reverse(points_.begin(), points_.end());
    out_.Add(Offset(0, 0));
    Side(false);
    Cap(points_.back(), Direction(points_.size() - 2), style_.startCap);
  }

 private:
  Point Direction(size_t segment) const {
    Point d = points_[(segment + 1) % points_.size()] - points_[segment];
    return d * (1 / Length(d));
  }
  // The left side of segment `segment` at its point `which` (0 start, 1 end).
  Point Offset(size_t segment, int which) const {
    return points_[(segment + which) % points_.size()] + Normal(Direction(segment)) * half_;
  }

  // The offset line on the left of the polyline, from the first segment's start on, with a join
  // at every corner (and, when closed, the corner at the start too).
  void Side(bool closed) {
    size_t segments = closed ? points_.size() : points_.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
      out_.Add(Offset(s, 1));
      if (s + 1 < segments || closed)
        Corner(points_[(s + 1) % points_.size()], Direction(s), Direction((s + 1) % segments));
    }
  }

  void Corner(Point at, Point d1, Point d2) {
    Point n1 = Normal(d1), n2 = Normal(d2);
    double cross = Cross(d1, d2), dot = Dot(d1, d2);
    if (cross > 0 || (cross == 0 && dot > 0)) {
      // The inner side (or straight on): through the corner itself, which the non-zero rule fills.
      if (cross != 0) out_.Add(at);
      out_.Add(at + n2 * half_);
      return;
    }
    switch (style_.join) {
      case StrokeStyle::Join::Round:
        Arc(at, n1, -std::fabs(std::atan2(Cross(n1, n2), Dot(n1, n2))));
        break;
      case StrokeStyle::Join::Bevel:
        break;
      case StrokeStyle::Join::Miter: {
        Point bisector = n1 + n2;
        double len = Length(bisector);
        Point m = len > 1e-9 ? bisector * (1 / len) : d1;
        double reach = len > 1e-9 ? 2 * half_ / len : INFINITY;  // corner to tip
        if (reach <= miter_) {
          out_.Add(at + m * reach);
        } else {
          // Cut square across the bisector at the limit: along d1 from one side, back along d2 to
          // the other.
          double along = Dot(d1, m), back = -Dot(d2, m);
          if (along > 1e-9) out_.Add(at + n1 * half_ + d1 * ((miter_ - half_ * Dot(n1, m)) / along));
          if (back > 1e-9) out_.Add(at + n2 * half_ - d2 * ((miter_ - half_ * Dot(n2, m)) / back));
        }
        break;
      }
    }
    out_.Add(at + n2 * half_);
  }

  // From the left side at the end point round to the right side (the caller's next point).
  void Cap(Point at, Point d, StrokeStyle::Cap cap) {
    Point n = Normal(d);
    switch (cap) {
      case StrokeStyle::Cap::None:
        break;
      case StrokeStyle::Cap::Square:
        out_.Add(at + (n + d) * half_);
        out_.Add(at + (d - n) * half_);
        break;
      case StrokeStyle::Cap::Round:
        Arc(at, n, -std::numbers::pi);
        break;
    }
  }

  // Points on the circle of radius half_ around `centre`, from direction `from` turning `sweep`
  // radians (negative: clockwise on screen), both ends left out.
  void Arc(Point centre, Point from, double sweep) {
    int n = int(std::ceil(std::fabs(sweep) / step_));
    double a0 = std::atan2(from.y, from.x);
    for (int i = 1; i < n; ++i) {
      double a = a0 + sweep * i / n;
      out_.Add(centre + Point{std::cos(a), std::sin(a)} * half_);
    }
  }

  void DrawDot(Point at) {
    switch (style_.startCap) {
      case StrokeStyle::Cap::None:
        return;
      case StrokeStyle::Cap::Square:
        out_.StartContour(at + Point{-half_, -half_});
        out_.Add(at + Point{half_, -half_});
        out_.Add(at + Point{half_, half_});
        out_.Add(at + Point{-half_, half_});
        return;
      case StrokeStyle::Cap::Round:
        out_.StartContour(at + Point{half_, 0});
        Arc(at, {1, 0}, 2 * std::numbers::pi);
        return;
    }
  }

  const StrokeStyle& style_;
  double half_, step_, miter_;
  Polylines& out_;
  std::vector<Point> points_;
};

}  // namespace

void Stroke(const Polylines& lines, const StrokeStyle& style, double deviceWidth, double tolerance,
            Polylines& out) {
  if (!(deviceWidth >= 1)) deviceWidth = 1;
  Outliner outliner(style, std::min(deviceWidth, kCoordinateLimit), tolerance, out);
  for (size_t c = 0; c < lines.contours.size(); ++c) {
    uint32_t begin = lines.Begin(c);
    outliner.Contour(lines.points.data() + begin, lines.contours[c].end - begin, lines.contours[c].closed);
  }
}

}  // namespace parlo::render

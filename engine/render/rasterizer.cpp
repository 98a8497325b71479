#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace parlo::render {

// Rows a caller did not take still hold their cells.
void Rasterizer::DropRemainingRows() {
  for (; nextRow_ < bounds_.bottom; ++nextRow_) {
    int32_t index = nextRow_ - bounds_.top;
    if (rowLow_[index] <= rowHigh_[index])
      std::fill_n(cells_.data() + size_t(index) * stride_ + rowLow_[index],
                  rowHigh_[index] - rowLow_[index] + 1, 0.0f);
  }
}

void Rasterizer::Reset(const IntRect& clip) {
  DropRemainingRows();
  clip_ = clip;
  segments_.clear();
  minX_ = minY_ = std::numeric_limits<double>::max();
  maxX_ = maxY_ = std::numeric_limits<double>::lowest();
  bounds_ = {};
  nextRow_ = 0;
}

void Rasterizer::AddPolylines(const Polylines& lines) {
  for (size_t c = 0; c < lines.contours.size(); ++c) {
    uint32_t begin = lines.Begin(c), end = lines.contours[c].end;
    for (uint32_t i = begin; i + 1 < end; ++i) AddLine(lines.points[i], lines.points[i + 1]);
    if (end > begin + 1) AddLine(lines.points[end - 1], lines.points[begin]);
  }
}

void Rasterizer::AddLine(Point p0, Point p1) {
  double x0 = LimitCoordinate(p0.x), y0 = LimitCoordinate(p0.y);
  double x1 = LimitCoordinate(p1.x), y1 = LimitCoordinate(p1.y);
  if (y0 == y1 || clip_.Empty()) return;  // a level edge changes no winding
  double top = clip_.top, bottom = clip_.bottom;
  // Only the part within the clip's rows counts.
  if (std::max(y0, y1) <= top || std::min(y0, y1) >= bottom) return;
  // Interpolation by the fraction of the way along, which stays within 0 .. 1 however steep the
  // edge: a slope could overflow.
  auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double ya = std::clamp(y0, top, bottom), yb = std::clamp(y1, top, bottom);
  double xa = ya == y0 ? x0 : xAt(ya), xb = yb == y1 ? x1 : xAt(yb);
  // Cut where the edge crosses the clip's left and right sides: beyond either side an edge counts
  // as if it ran down that side (on the right that still matters: it ends the winding of the
  // pixels before it).
  double left = clip_.left, right = clip_.right;
  // Cut points as fractions of the way from (xa, ya) to (xb, yb), in order.
  double cuts[4] = {0, 1, 1, 1};
  int n = 1;
  for (double side : {left, right})
    if ((xa - side) * (xb - side) < 0) cuts[n++] = (side - xa) / (xb - xa);
  cuts[n++] = 1;
  if (n == 4 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  for (int i = 0; i + 1 < n; ++i) {
    double s0 = cuts[i], s1 = cuts[i + 1];
    if (s1 <= s0) continue;
    double sx0 = xa + (xb - xa) * s0, sx1 = i + 2 == n ? xb : xa + (xb - xa) * s1;
    double sy0 = ya + (yb - ya) * s0, sy1 = i + 2 == n ? yb : ya + (yb - ya) * s1;
    double mid = (sx0 + sx1) / 2;
    if (mid <= left) sx0 = sx1 = left;
    if (mid >= right) sx0 = sx1 = right;
    AddClipped(std::clamp(sx0, left, right), sy0, std::clamp(sx1, left, right), sy1);
  }
}

void Rasterizer::AddClipped(double x0, double y0, double x1, double y1) {
  segments_.push_back({x0, y0, x1, y1});
  minX_ = std::min({minX_, x0, x1});
  maxX_ = std::max({maxX_, x0, x1});
  minY_ = std::min({minY_, y0, y1});
  maxY_ = std::max({maxY_, y0, y1});
}

IntRect Rasterizer::Bounds() const {
  if (segments_.empty()) return {};
  IntRect r{int32_t(std::floor(minX_)), int32_t(std::floor(minY_)), int32_t(std::floor(maxX_)) + 1,
            int32_t(std::ceil(maxY_))};
  return r.Intersect(clip_);
}

void Rasterizer::Sweep(FillRule rule) {
  DropRemainingRows();
  rule_ = rule;
  bounds_ = Bounds();
  if (bounds_.Empty()) bounds_ = {};
  nextRow_ = bounds_.top;
  if (bounds_.Empty()) return;
  // Cells reach one column past the bounds: an edge on a pixel's right side touches its neighbour.
  stride_ = bounds_.Width() + 2;
  size_t rows = size_t(bounds_.Height());
  if (cells_.size() < rows * stride_) cells_.resize(rows * stride_, 0.0f);
  rowLow_.assign(rows, std::numeric_limits<int32_t>::max());
  rowHigh_.assign(rows, -1);
  coverage_.resize(stride_);
  for (const Segment& s : segments_) Accumulate(s);
}

void Rasterizer::Accumulate(const Segment& s) {
  double dir = s.y1 > s.y0 ? 1 : -1;
  double ytop = std::min(s.y0, s.y1), ybottom = std::max(s.y0, s.y1);
  auto xAt = [&](double y) { return s.x0 + (s.x1 - s.x0) * ((y - s.y0) / (s.y1 - s.y0)); };
  int32_t first = std::max(int32_t(std::floor(ytop)), bounds_.top);
  int32_t last = std::min(int32_t(std::ceil(ybottom)), bounds_.bottom);
  for (int32_t y = first; y < last; ++y) {
    double ya = std::max(ytop, double(y)), yb = std::min(ybottom, double(y + 1));
    if (yb <= ya) continue;
    double xa = xAt(ya), xb = xAt(yb);
    int32_t index = y - bounds_.top;
    AccumulateInRow(cells_.data() + size_t(index) * stride_, index, xa - bounds_.left, xb - bounds_.left,
                    (yb - ya) * dir);
  }
}

// A piece of edge within one row: each cell it crosses gets the piece's height there, split
// between the cell (the part of the pixel right of the edge) and the next cell (the rest, which
// every pixel further right inherits through the running sum).
void Rasterizer::AccumulateInRow(float* row, int32_t index, double xa, double xb, double dy) {
  if (xa > xb) std::swap(xa, xb);
  double width = stride_ - 2;
  xa = std::clamp(xa, 0.0, width);
  xb = std::clamp(xb, 0.0, width);
  int32_t i0 = int32_t(xa), i1 = int32_t(xb);
  if (i1 > int32_t(width) - 1) i1 = int32_t(width) - 1;
  if (i0 > i1) i0 = i1;
  if (i0 == i1 || xb - xa < 1e-12) {
    double m = (xa + xb) / 2 - i0;
    row[i0] += float(dy * (1 - m));
    row[i0 + 1] += float(dy * m);
  } else {
    double perX = dy / (xb - xa);
    for (int32_t i = i0; i <= i1; ++i) {
      double lo = std::max(xa, double(i)), hi = std::min(xb, double(i + 1));
      if (hi <= lo) continue;
      double d = perX * (hi - lo), m = (lo + hi) / 2 - i;
      row[i] += float(d * (1 - m));
      row[i + 1] += float(d * m);
    }
  }
  rowLow_[index] = std::min(rowLow_[index], i0);
  rowHigh_[index] = std::max(rowHigh_[index], i1 + 1);
}

namespace {

// Running sums of `cells` folded by `rule` into 8-bit levels. Four at a time, so that only one
// addition in four waits for the one before.
template <class Rule>
void Integrate(const float* cells, int32_t n, uint8_t* level, Rule rule) {
  auto put = [&](int32_t i, float sum) { level[i] = uint8_t(rule(std::fabs(sum)) * 255 + 0.5f); };
  float sum = 0;
  int32_t i = 0;
  // Four cells none of which changes the sum.
  auto empty = [cells](int32_t at) {
    uint64_t bits[2];
    std::memcpy(bits, cells + at, sizeof bits);
    return (bits[0] | bits[1]) == 0;
  };
  for (; i + 4 <= n; i += 4) {
    // Inside a shape and beside it most cells are empty: the level stays what it was.
    if (empty(i)) {
      int32_t end = i + 4;
      while (end + 4 <= n && empty(end)) end += 4;
      std::memset(level + i, i ? level[i - 1] : 0, size_t(end - i));  // the sum starts at 0
      i = end - 4;
      continue;
    }
    float a0 = cells[i], a1 = a0 + cells[i + 1], a2 = a1 + cells[i + 2], a3 = a2 + cells[i + 3];
    put(i, sum + a0);
    put(i + 1, sum + a1);
    put(i + 2, sum + a2);
    put(i + 3, sum + a3);
    sum += a3;
  }
  for (; i < n; ++i) put(i, sum += cells[i]);
}

}  // namespace

bool Rasterizer::NextRow(CoverageRow& out) {
  while (nextRow_ < bounds_.bottom) {
    int32_t index = nextRow_ - bounds_.top;
    int32_t y = nextRow_++;
    int32_t low = rowLow_[index], high = rowHigh_[index];
    if (low > high) continue;
    float* row = cells_.data() + size_t(index) * stride_;
    int32_t pixels = std::min(high, bounds_.Width() - 1) - low + 1;
    // The running sum is each pixel's signed winding area; cells hold differences to the last.
    if (rule_ == FillRule::NonZero)
      Integrate(row + low, pixels, coverage_.data(), [](float a) { return a < 1 ? a : 1; });
    else
      Integrate(row + low, pixels, coverage_.data(), [](float a) {
        a -= 2 * std::floor(a / 2);
        return a > 1 ? 2 - a : a;
      });
    std::fill(row + low, row + high + 1, 0.0f);
    out = {y, bounds_.left + low, bounds_.left + low + pixels, coverage_.data()};
    return true;
  }
  return false;
}

}  // namespace parlo::render

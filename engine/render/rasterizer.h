// Edges and coverage: the exact area of each pixel that a set of closed outlines covers, under the
// non-zero or the even-odd rule, as 8-bit coverage rows.
//
// Each edge adds its signed area to the cells it crosses, and a row's running sum gives each
// pixel's winding area (the way FreeType's smooth rasteriser works, here in floating point).
// Where edges of one outline cross inside a pixel the result is that signed area folded by the
// rule, not the area of the union; everywhere else it is exact to rounding.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/flatten.h"
#include "engine/render/geometry.h"

namespace parlo::render {

enum class FillRule : uint8_t { NonZero, EvenOdd };

// Pixels x0 .. x1 - 1 of row y; coverage[i] belongs to pixel x0 + i (0 none, 255 all).
struct CoverageRow {
  int32_t y = 0, x0 = 0, x1 = 0;
  const uint8_t* coverage = nullptr;
};

class Rasterizer {
 public:
  // Forgets all edges; coverage will be made for the pixels of `clip` only. Edges outside it still
  // count: one left of the clip covers the pixels right of it.
  void Reset(const IntRect& clip);
  // Edges in device pixels. The edges added between two Resets must form closed loops; a loop left
  // open covers its bounds to the right of it.
  void AddLine(Point p0, Point p1);
  // Each contour with its closing edge.
  void AddPolylines(const Polylines& lines);

  // Coverage rows top to bottom, each row once, from the edges added since Reset; a row no edge
  // touches is not given. The row's memory lasts until the next call.
  void Sweep(FillRule rule);
  bool NextRow(CoverageRow& row);

  // The pixels the edges touch, within the clip (empty when none do).
  IntRect Bounds() const;

 private:
  struct Segment {
    double x0, y0, x1, y1;
  };
  void DropRemainingRows();
  void AddClipped(double x0, double y0, double x1, double y1);
  void Accumulate(const Segment& s);
  void AccumulateInRow(float* row, int32_t rowIndex, double xa, double xb, double dy);

  IntRect clip_;
  std::vector<Segment> segments_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  IntRect bounds_;
  int32_t stride_ = 0;
  // Cells of the bounds, a row of stride_ each; all zero between sweeps.
  std::vector<float> cells_;
  std::vector<int32_t> rowLow_, rowHigh_;  // touched cells per row, inclusive; low > high when none
  std::vector<uint8_t> coverage_;
  FillRule rule_ = FillRule::NonZero;
  int32_t nextRow_ = 0;
};

}  // namespace parlo::render

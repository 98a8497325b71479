// The stroker: the outline of a line drawn along polylines with a round pen, as closed contours to
// fill with the non-zero rule.
//
// Strokes are made in device space after flattening, so the pen is round on screen whatever the
// shape's matrix. The style's width is in the shape's units and scales with the matrix as the
// style says; a hairline, and any line that would come out thinner, is one pixel wide.
#pragma once
#include <cstdint>

#include "engine/render/flatten.h"
#include "engine/render/geometry.h"

namespace parlo::render {

struct StrokeStyle {
  enum class Cap : uint8_t { Round, None, Square };
  enum class Join : uint8_t { Round, Bevel, Miter };
  // Which of the matrix's scales widen the line: Both (the drawing API's "normal"), VerticalOnly
  // (a movie's NoHScale flag, "horizontal"), HorizontalOnly (NoVScale, "vertical"), None (both
  // flags, "none"; then `width` is in device pixels). Both takes the mean of the two scales.
  enum class Scaling : uint8_t { Both, VerticalOnly, HorizontalOnly, None };

  double width = 20;  // 0 is a hairline
  Cap startCap = Cap::Round, endCap = Cap::Round;
  Join join = Join::Round;
  // A miter reaching further than miterLimit * width from its corner is cut off square at that
  // distance; values below 1 count as 1.
  double miterLimit = 3;
  Scaling scaling = Scaling::Both;
};

// The pen's width in device pixels for a shape drawn through `toDevice` (at least 1).
double DeviceStrokeWidth(const StrokeStyle& style, const Matrix& toDevice);

// Appends to `out` the outline of the stroke along each contour of `lines` (device pixels),
// arcs flattened within `tolerance`. Closed contours are joined at their start; open ones get
// caps. A contour that never leaves its first point is a dot: round or square by its start cap,
// nothing without a cap.
void Stroke(const Polylines& lines, const StrokeStyle& style, double deviceWidth, double tolerance,
            Polylines& out);

}  // namespace parlo::render

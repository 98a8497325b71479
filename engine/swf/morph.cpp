/*
 * Mixes the two ends of a morph into one plain shape. MorphAt turns the ratio into a weight from 0
 * to 1 and passes each pair of bounds, styles and edges to a Mixer, whose overloads break them
 * down to single numbers. What is not mixed, such as the number of edges, comes from the start
 * side.
 */
#include "engine/swf/morph.h"

#include <algorithm>
#include <cmath>

namespace parlo::swf {
namespace {

struct Mixer {
  double t;
  // The difference is taken in double, since that of two distant int32_t values could overflow.
  // Halves round away from zero: 100 and 201 at 0.5 give 150.5, so 151.
  int32_t operator()(int32_t a, int32_t b) const { return int32_t(std::lround(a + (double(b) - a) * t)); }
  double operator()(double a, double b) const { return a + (b - a) * t; }
  uint8_t Channel(uint8_t a, uint8_t b) const { return uint8_t(std::lround(a + (double(b) - a) * t)); }
  Rgba operator()(const Rgba& a, const Rgba& b) const {
    return {Channel(a.red, b.red), Channel(a.green, b.green), Channel(a.blue, b.blue),
            Channel(a.alpha, b.alpha)};
  }
  Matrix operator()(const Matrix& a, const Matrix& b) const {
    return {(*this)(a.a, b.a), (*this)(a.b, b.b),   (*this)(a.c, b.c),
            (*this)(a.d, b.d), (*this)(a.tx, b.tx), (*this)(a.ty, b.ty)};
  }
  FillStyle operator()(const FillStyle& a, const FillStyle& b) const {
    // Starting from a copy keeps the start's fields that are not mixed; stops without a partner in
    // `b` also stay as they are.
    FillStyle f = a;
    f.color = (*this)(a.color, b.color);
    f.matrix = (*this)(a.matrix, b.matrix);
    f.focalPoint = (*this)(a.focalPoint, b.focalPoint);
    for (size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
      f.stops[i].ratio = Channel(a.stops[i].ratio, b.stops[i].ratio);
      f.stops[i].color = (*this)(a.stops[i].color, b.stops[i].color);
    }
    return f;
  }
};

}  // namespace

ShapeDefinition MorphAt(const MorphShapeDefinition& m, uint16_t ratio) {
  Mixer mix{ratio / 65535.0};
  ShapeDefinition s;
  s.version = 4;
  s.bounds = {mix(m.startBounds.xMin, m.endBounds.xMin), mix(m.startBounds.xMax, m.endBounds.xMax),
              mix(m.startBounds.yMin, m.endBounds.yMin), mix(m.startBounds.yMax, m.endBounds.yMax)};
  s.edgeBounds = s.bounds;
  for (const MorphFillStyle& f : m.fills) s.fills.push_back(mix(f.start, f.end));
  for (const MorphLineStyle& l : m.lines) {
    LineStyle line = l.start;
    line.width = uint16_t(std::clamp(mix(int32_t(l.start.width), int32_t(l.end.width)), 0, 65535));
    line.color = mix(l.start.color, l.end.color);
    if (line.hasFill) line.fill = mix(l.start.fill, l.end.fill);
    s.lines.push_back(line);
  }
  // Edges pair by index alone, so different counts leave nothing to pair. The bounds and styles
  // above are mixed even then.
  bool paired = m.startEdges.size() == m.endEdges.size();
  for (size_t i = 0; i < m.startEdges.size(); ++i) {
    Edge e = m.startEdges[i];
    if (paired) {
      const Edge& to = m.endEdges[i];
      e.x0 = mix(e.x0, to.x0), e.y0 = mix(e.y0, to.y0), e.cx = mix(e.cx, to.cx), e.cy = mix(e.cy, to.cy);
      e.x1 = mix(e.x1, to.x1), e.y1 = mix(e.y1, to.y1);
      // One curved side makes the result curved. The control point is mixed in either case, so the
      // cx and cy of a straight edge matter here too.
      e.curve = e.curve || to.curve;
    }
    s.edges.push_back(e);
  }
  return s;
}

}  // namespace parlo::swf

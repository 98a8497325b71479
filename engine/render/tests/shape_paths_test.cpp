// The edge model turned into fills and strokes, checked by drawing them: fills that share an
// edge, holes, curves, outlines that arrive in pieces, and line styles.
#include "engine/render/shape_paths.h"

#include <gtest/gtest.h>

#include "engine/render/canvas.h"

namespace parlo::render {
namespace {

swf::Edge E(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill0, uint32_t fill1,
            uint32_t line = 0) {
  swf::Edge e;
  e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
  e.cx = (x0 + x1) / 2, e.cy = (y0 + y1) / 2;
  e.fill0 = fill0, e.fill1 = fill1, e.line = line;
  return e;
}

swf::Edge Curve(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1, uint32_t fill1) {
  swf::Edge e = E(x0, y0, x1, y1, 0, fill1);
  e.curve = true;
  e.cx = cx, e.cy = cy;
  return e;
}

constexpr uint32_t kColors[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

// The shape drawn 1:1 (shape units are pixels here) over transparent: fill style i in
// kColors[i], line style i in kColors[i] with the given width.
PixelBuffer Draw(const swf::ShapeDefinition& shape, double lineWidth = 4) {
  ShapePaths paths = BuildShapePaths(shape);
  PixelBuffer target;
  target.Resize(32, 32);
  Canvas canvas;
  for (const StyledPath& f : paths.fills)
    canvas.Fill(target, f.path, {}, FillRule::EvenOdd, SolidPaint(kColors[f.style]));
  StrokeStyle stroke;
  stroke.width = lineWidth;
  stroke.startCap = stroke.endCap = StrokeStyle::Cap::None;
  stroke.join = StrokeStyle::Join::Miter;
  for (const StyledPath& l : paths.lines)
    canvas.Stroke(target, l.path, {}, stroke, SolidPaint(kColors[l.style]));
  return target;
}

swf::ShapeDefinition WithStyles(size_t fills, size_t lines, std::vector<swf::Edge> edges) {
  swf::ShapeDefinition s;
  s.fills.resize(fills);
  s.lines.resize(lines);
  s.edges = std::move(edges);
  return s;
}

struct Probe {
  int32_t x, y;
  uint32_t color;
};

struct Case {
  const char* name;
  swf::ShapeDefinition shape;
  std::vector<Probe> probes;
};

TEST(ShapePaths, FillsAndLinesComeOutWhereTheEdgesSay) {
  const Case cases[] = {
      {"two fills sharing an edge leave no seam",
       // Left square 0..10 in fill 1, right square 10..20 in fill 2; the edge x = 10, going up,
       // has fill 1 on its left (fill0) and fill 2 on its right.
       WithStyles(
           2, 0,
           {E(0, 0, 10, 0, 0, 1), E(10, 0, 20, 0, 0, 2), E(20, 0, 20, 10, 0, 2), E(20, 10, 10, 10, 0, 2),
            E(10, 10, 0, 10, 0, 1), E(0, 10, 0, 0, 0, 1), E(10, 10, 10, 0, 1, 2)}),
       {{5, 5, kColors[0]}, {9, 5, kColors[0]}, {10, 5, kColors[1]}, {15, 5, kColors[1]}, {25, 5, 0}}},
      {"a hole whose edges have the fill on their other side",
       WithStyles(
           1, 0,
           {E(0, 0, 20, 0, 0, 1), E(20, 0, 20, 20, 0, 1), E(20, 20, 0, 20, 0, 1), E(0, 20, 0, 0, 0, 1),
            E(5, 5, 15, 5, 1, 0), E(15, 5, 15, 15, 1, 0), E(15, 15, 5, 15, 1, 0), E(5, 15, 5, 5, 1, 0)}),
       {{2, 2, kColors[0]}, {10, 10, 0}, {17, 10, kColors[0]}, {6, 4, kColors[0]}}},
      {"a hole drawn the other way round",
       WithStyles(
           1, 0,
           {E(0, 0, 20, 0, 0, 1), E(20, 0, 20, 20, 0, 1), E(20, 20, 0, 20, 0, 1), E(0, 20, 0, 0, 0, 1),
            E(5, 5, 5, 15, 0, 1), E(5, 15, 15, 15, 0, 1), E(15, 15, 15, 5, 0, 1), E(15, 5, 5, 5, 0, 1)}),
       {{2, 2, kColors[0]}, {10, 10, 0}}},
      {"a curve bulges out to its control point's side",
       // Square 0..20 whose right side bows out to x = 30 at y = 10 (control at x = 40).
       WithStyles(1, 0,
                  {E(0, 0, 20, 0, 0, 1), Curve(20, 0, 40, 10, 20, 20, 1), E(20, 20, 0, 20, 0, 1),
                   E(0, 20, 0, 0, 0, 1)}),
       {{28, 10, kColors[0]}, {31, 10, 0}, {24, 1, 0}, {10, 10, kColors[0]}}},
      {"an outline whose edges arrive in pieces between another style's",
       // Fill 1's square 0..10 comes as four edges out of order, with fill 2's square 12..22
       // given in between (a style change mid-path).
       WithStyles(
           2, 0,
           {E(10, 0, 10, 10, 0, 1), E(12, 12, 22, 12, 0, 2), E(0, 10, 0, 0, 0, 1), E(22, 12, 22, 22, 0, 2),
            E(22, 22, 12, 22, 0, 2), E(0, 0, 10, 0, 0, 1), E(12, 22, 12, 12, 0, 2), E(10, 10, 0, 10, 0, 1)}),
       {{5, 5, kColors[0]}, {17, 17, kColors[1]}, {11, 5, 0}, {5, 17, 0}}},
      {"line styles stroke their edges, fills or not",
       // A horizontal line of style 1 along y = 10 from x 2 to 18 (4 wide, flat caps), and a
       // square outline of style 2 from 22 to 30, closed: its first corner is mitred, not left
       // open between two flat caps.
       WithStyles(0, 2,
                  {E(2, 10, 18, 10, 0, 0, 1), E(22, 2, 30, 2, 0, 0, 2), E(30, 2, 30, 10, 0, 0, 2),
                   E(30, 10, 22, 10, 0, 0, 2), E(22, 10, 22, 2, 0, 0, 2)}),
       {{10, 9, kColors[0]},
        {10, 11, kColors[0]},
        {10, 13, 0},
        {1, 10, 0},
        {19, 10, 0},
        {20, 0, kColors[1]},
        {21, 1, kColors[1]},
        {26, 6, 0}}},
  };
  for (const Case& c : cases) {
    PixelBuffer p = Draw(c.shape);
    for (const Probe& probe : c.probes)
      EXPECT_EQ(p.At(probe.x, probe.y), probe.color) << c.name << " at " << probe.x << "," << probe.y;
  }
}

TEST(ShapePaths, StylesOutOfRangeAndEdgesWithOneFillOnBothSidesDrawNothing) {
  swf::ShapeDefinition s = WithStyles(1, 0, {E(0, 0, 10, 0, 1, 1), E(10, 0, 10, 10, 0, 7, 3)});
  ShapePaths paths = BuildShapePaths(s);
  EXPECT_TRUE(paths.fills.empty());
  EXPECT_TRUE(paths.lines.empty());
}

}  // namespace
}  // namespace parlo::render

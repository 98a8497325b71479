// A movie shape's edges, each with the fill on its left (fill0) and right (fill1) and a line
// style, turned into what the canvas draws: one closed outline per fill style and one path of
// strokes per line style, in the shape's twips.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/path.h"
#include "engine/swf/shape.h"

namespace parlo::render {

struct StyledPath {
  uint32_t style = 0;  // 0-based index into the shape's fills or lines
  Path path;
};

// Fills in ascending style order, drawn first; then lines in ascending style order.
struct ShapePaths {
  std::vector<StyledPath> fills;
  std::vector<StyledPath> lines;
};

// Each fill's edges are taken with the fill on their right (fill0 edges reversed) and joined end
// to start into contours; a chain that does not close is closed by the fill with a straight line.
// A line style's edges keep their order; a run that ends where it started is closed, so it gets
// a join instead of two caps.
ShapePaths BuildShapePaths(const swf::ShapeDefinition& shape);

}  // namespace parlo::render

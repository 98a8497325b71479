// Where things are on the stage: bounds of any object in any coordinate space, hit tests on the
// fill outlines of shapes (not only their boxes), and the topmost button or clip under a point.
// Everything in twips.
#pragma once
#include <limits>
#include <optional>

#include "engine/stage/display_object.h"
#include "engine/swf/shape.h"

namespace parlo::stage {

class Stage;

struct Bounds {
  double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
  double xMax = -std::numeric_limits<double>::infinity(), yMax = xMax;
  bool Empty() const { return !(xMin <= xMax && yMin <= yMax); }
  bool Contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  void Add(double x, double y);
  void Add(const Bounds& b);
  Bounds Transformed(const swf::Matrix& m) const;  // the box around the transformed corners
  bool operator==(const Bounds&) const = default;
};

// From the object's own space to the stage's (its matrix and its ancestors').
swf::Matrix ToStage(const DisplayObject& object);
// The object's box in its own space (its character and its children, or its scroll rectangle);
// with `edges`, the box of the outlines without their strokes.
Bounds LocalBounds(const DisplayObject& object, bool edges = false);
// From the object's own space to that of `space` (nullptr: the stage); nothing when that space
// has no inverse.
std::optional<swf::Matrix> SpaceMatrix(const DisplayObject& object, const DisplayObject* space);
// The same box in the space of `space` (nullptr: the stage), as getBounds answers it.
Bounds BoundsIn(const DisplayObject& object, const DisplayObject* space);

// Whether a point of the shape's own space lies inside one of its fills.
bool ShapeContains(const swf::ShapeDefinition& shape, double x, double y);

// Whether a stage point hits the object: with `shapeFlag` on its fills (and those of its
// children, through their masks), otherwise its stage box.
bool HitTest(const DisplayObject& object, double stageX, double stageY, bool shapeFlag);

// The topmost button, or clip that wants the mouse, whose outline holds the stage point.
DisplayObject* MouseTarget(const Stage& stage, double stageX, double stageY);

}  // namespace parlo::stage

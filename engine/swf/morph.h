// A morph shape at a ratio: its edges and styles mixed between the two ends, as a plain shape that
// the renderer draws and the hit test walks.
#pragma once
#include <cstdint>

#include "engine/swf/characters.h"
#include "engine/swf/shape.h"

namespace parlo::swf {

// Ratio 0 is the start shape, 65535 the end shape. End edges that do not pair one by one with
// the start edges leave the start edges as they are.
ShapeDefinition MorphAt(const MorphShapeDefinition& morph, uint16_t ratio);

}  // namespace parlo::swf

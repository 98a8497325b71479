// Bevels, plain and gradient: the layer's blurred alpha compared with itself moved towards and
// away from the light gives a highlight on one side and a shadow on the other, drawn within the
// shape (inner), around it (outer) or both (full).
#pragma once
#include "engine/render/filter_planes.h"

namespace parlo::render {

// For filters of the bevel and gradient bevel kinds.
void ApplyBevel(const swf::Filter& f, FilterScale scale, PixelBuffer& layer);

}  // namespace parlo::render

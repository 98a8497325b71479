// Drop shadows and glows, plain and gradient: the layer's alpha, moved (shadows), blurred,
// coloured, and put under the layer (outer) or over it within its shape (inner).
#pragma once
#include "engine/render/filter_planes.h"

namespace parlo::render {

// For filters of the drop shadow, glow and gradient glow kinds.
void ApplyShadow(const swf::Filter& f, FilterScale scale, PixelBuffer& layer);

}  // namespace parlo::render

// The regions of a frame that must be drawn again: rectangles gathered one by one, then merged
// into a few so that drawing each one pays for what it costs.
#pragma once
#include <vector>

#include "engine/render/geometry.h"

namespace parlo::render {

// The smallest rectangle holding both (an empty one adds nothing).
IntRect Union(const IntRect& a, const IntRect& b);

// `rects` within `limit`, merged: rectangles that touch, or whose union wastes little, become
// one; many become their union. The result covers every pixel of the input and no two of its
// rectangles overlap.
std::vector<IntRect> MergeRegions(std::vector<IntRect> rects, const IntRect& limit);

}  // namespace parlo::render

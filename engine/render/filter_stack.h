// A display object's filters applied to its layer in order, and how far they grow it.
#pragma once
#include <vector>

#include "engine/render/filter_planes.h"
#include "engine/render/geometry.h"

namespace parlo::render {

// Pixels each filter may reach beyond the layer's drawing, added up over the list.
struct FilterReach {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
FilterReach ReachOf(const std::vector<swf::Filter>& filters, FilterScale scale);

void ApplyFilters(const std::vector<swf::Filter>& filters, FilterScale scale, PixelBuffer& layer);

}  // namespace parlo::render

// Offscreen layers: an object drawn on its own (for its blend mode, its filters or its bitmap
// cache), then composited onto what lies beneath it.
#pragma once
#include <cstdint>

#include "engine/render/blend.h"
#include "engine/render/color.h"
#include "engine/render/compositor.h"
#include "engine/render/geometry.h"
#include "engine/render/pixel_buffer.h"

namespace parlo::render {

// Pixels placed with their top-left corner at (left, top) of the target's device space.
struct Layer {
  PixelBuffer pixels;
  int32_t left = 0, top = 0;

  // Makes the layer cover `area`, transparent.
  void Reset(const IntRect& area) {
    left = area.left;
    top = area.top;
    pixels.Resize(area.Width(), area.Height());
  }
  IntRect Area() const { return {left, top, left + pixels.width, top + pixels.height}; }
};

// Applies a colour transform to every pixel of a layer.
void TransformLayer(Layer& layer, const ColorTransform& ct);

// Blends the layer onto `target` where they overlap, each pixel weighted by `mask` (target-sized)
// when given.
void BlendLayer(PixelBuffer& target, const Layer& layer, BlendMode mode, const MaskLayer* mask);

}  // namespace parlo::render

/*
 * Recolours an offscreen layer in place and blends it row by row onto a target, clipped to the
 * target and the mask.
 */
#include "engine/render/layer.h"

namespace parlo::render {

void TransformLayer(Layer& layer, const ColorTransform& ct) {
  if (ct.IsIdentity()) return;
  // What the layer does not cover stays uncovered, whatever the transform adds.
  for (uint32_t& p : layer.pixels.pixels)
    if (p) p = ct.ApplyPremultiplied(p);
}

void BlendLayer(PixelBuffer& target, const Layer& layer, BlendMode mode, const MaskLayer* mask) {
  IntRect area = layer.Area().Intersect({0, 0, target.width, target.height});
  if (mask) area = area.Intersect({0, 0, mask->width, mask->height});
  if (area.Empty()) return;
  // Target and mask share device coordinates; the layer's rows and columns count from its own
  // corner, so that is subtracted.
  for (int32_t y = area.top; y < area.bottom; ++y)
    BlendLayerRow(mode, target.Row(y) + area.left, layer.pixels.Row(y - layer.top) + (area.left - layer.left),
                  mask ? mask->Row(y) + area.left : nullptr, area.Width());
}

}  // namespace parlo::render

#include "engine/render/shadow_filter.h"

namespace parlo::render {
void ApplyShadow(const swf::Filter& f, FilterScale scale, PixelBuffer& layer) {
  int32_t dx = 0, dy = 0;  // a glow has no distance; a gradient glow may
  FilterOffset(f, scale, dx, dy);
  // An inner shadow falls from what lies outside the shape: the inverse of its blurred alpha,
  // which counts everything beyond the layer as outside.
  Plane plane = Shifted(AlphaPlane(layer), dx, dy, 0);
  BlurPlane(plane, f, scale);
  if (f.inner)
    for (uint8_t& v : plane.pixels) v = uint8_t(255 - v);
  bool gradient = f.kind == swf::Filter::Kind::GradientGlow;
  auto ramp = gradient ? GradientRamp(f.colors, f.ratios) : std::array<uint32_t, 256>{};
  uint32_t color = Premultiply(f.color.Packed());
  // A drop shadow may hide its object; glows always keep it unless knocked out.
  bool hide = f.kind == swf::Filter::Kind::DropShadow && !f.compositeSource;
  for (size_t i = 0; i < layer.pixels.size(); ++i) {
    uint32_t src = layer.pixels[i], sa = AlphaOf(src);
    uint8_t v = Strengthened(plane.pixels[i], f.strength);
    uint32_t shadow = gradient ? ramp[v] : Scaled(color, v);
    if (f.inner) {
      shadow = Scaled(shadow, sa);  // only within the object
      layer.pixels[i] = f.knockout || hide ? shadow : Over(shadow, src);
    } else if (f.knockout) {
      layer.pixels[i] = Scaled(shadow, 255 - sa);
    } else {
      layer.pixels[i] = hide ? shadow : Over(src, shadow);
    }
  }
}

}  // namespace parlo::render

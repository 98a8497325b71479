#include "engine/render/bevel_filter.h"

#include <algorithm>

namespace parlo::render {
void ApplyBevel(const swf::Filter& f, FilterScale scale, PixelBuffer& layer) {
  int32_t dx = 0, dy = 0;
  FilterOffset(f, scale, dx, dy);
  Plane blurred = AlphaPlane(layer);
  BlurPlane(blurred, f, scale);
  // The shadow falls where the shape, moved along the angle, covers more than moved against it.
  Plane along = Shifted(blurred, dx, dy, 0), against = Shifted(blurred, -dx, -dy, 0);
  bool gradient = f.kind == swf::Filter::Kind::GradientBevel;
  auto ramp = gradient ? GradientRamp(f.colors, f.ratios) : std::array<uint32_t, 256>{};
  uint32_t shadowColor = Premultiply(f.color.Packed()), lightColor = Premultiply(f.highlight.Packed());
  bool outer = !f.inner && !f.onTop;
  for (size_t i = 0; i < layer.pixels.size(); ++i) {
    uint32_t src = layer.pixels[i], sa = AlphaOf(src);
    int32_t diff = int32_t(along.pixels[i]) - int32_t(against.pixels[i]);
    uint8_t shade = Strengthened(uint8_t(std::max(diff, 0)), f.strength);
    uint8_t light = Strengthened(uint8_t(std::max(-diff, 0)), f.strength);
    uint32_t bevel;
    if (gradient) {
      // The ramp's middle is flat; its low end is the shadow side, its high end the light side.
      int32_t at = std::clamp(128 + (int32_t(light) - int32_t(shade)) / 2, 0, 255);
      bevel = ramp[size_t(at)];
    } else {
      bevel = shade ? Scaled(shadowColor, shade) : Scaled(lightColor, light);
    }
    if (f.inner) bevel = Scaled(bevel, sa);
    if (outer) bevel = Scaled(bevel, 255 - sa);
    if (f.knockout)
      layer.pixels[i] = bevel;
    else
      layer.pixels[i] = outer ? Over(src, bevel) : Over(bevel, src);
  }
}

}  // namespace parlo::render

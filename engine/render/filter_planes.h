// What the shadow, glow and bevel filters share: the alpha of a layer as a plane of its own,
// moved and blurred, and the colour ramps of the gradient kinds.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/pixel_buffer.h"
#include "engine/swf/filters.h"

namespace parlo::render {

using Plane = Surface<uint8_t>;

// How a filter's pixel sizes map to the device: the stage's scale.
struct FilterScale {
  double x = 1, y = 1;
};

// The layer's alpha.
Plane AlphaPlane(const PixelBuffer& layer);
// The plane moved by (dx, dy) whole pixels; what comes in from outside is `outside`.
Plane Shifted(const Plane& plane, int32_t dx, int32_t dy, uint8_t outside);
// The filter's offset in device pixels: its distance along its angle, scaled and rounded.
void FilterOffset(const swf::Filter& f, FilterScale scale, int32_t& dx, int32_t& dy);
// The filter's blur applied to a plane, with its box sizes scaled to the device.
void BlurPlane(Plane& plane, const swf::Filter& f, FilterScale scale);
// A premultiplied colour weighted by w / 255.
inline uint32_t Scaled(uint32_t c, uint32_t w) {
  return Argb(Div255(AlphaOf(c) * w), Div255(RedOf(c) * w), Div255(GreenOf(c) * w), Div255(BlueOf(c) * w));
}
// src over dst, premultiplied.
inline uint32_t Over(uint32_t src, uint32_t dst) { return src + Scaled(dst, 255 - AlphaOf(src)); }
// v * strength, clamped to 0 .. 255.
uint8_t Strengthened(uint8_t v, double strength);
// 256 premultiplied colours along the filter's gradient, one for each value a plane may hold.
std::array<uint32_t, 256> GradientRamp(const std::vector<swf::Rgba>& colors,
                                       const std::vector<uint8_t>& ratios);

}  // namespace parlo::render

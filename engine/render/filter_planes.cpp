/*
 * Supplies the steps for building effects from a layer's alpha: extract it, move it, blur it,
 * strengthen it and turn its values into colours through a table. Blur sizes and offsets are
 * multiplied by the device scale here, so callers pass the filter as it is.
 */
#include "engine/render/filter_planes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/blur.h"
#include "engine/render/color.h"

namespace parlo::render {

Plane AlphaPlane(const PixelBuffer& layer) {
  Plane p;
  p.Resize(layer.width, layer.height);
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(AlphaOf(layer.pixels[i]));
  return p;
}

Plane Shifted(const Plane& plane, int32_t dx, int32_t dy, uint8_t outside) {
  Plane out;
  out.Resize(plane.width, plane.height);
  out.Fill(outside);
  for (int32_t y = 0; y < plane.height; ++y) {
    // Works back from each output pixel to its source: with dx = 3 the first three columns keep
    // `outside`, and the last three source columns are lost.
    int32_t from = y - dy;
    if (from < 0 || from >= plane.height) continue;
    for (int32_t x = 0; x < plane.width; ++x) {
      int32_t fx = x - dx;
      if (fx >= 0 && fx < plane.width) out.Row(y)[x] = plane.Row(from)[fx];
    }
  }
  return out;
}

void FilterOffset(const swf::Filter& f, FilterScale scale, int32_t& dx, int32_t& dy) {
  // Clamping before the rounding keeps a huge distance within the integer range.
  dx = int32_t(std::lround(std::clamp(std::cos(f.angle) * f.distance * scale.x, -4096.0, 4096.0)));
  dy = int32_t(std::lround(std::clamp(std::sin(f.angle) * f.distance * scale.y, -4096.0, 4096.0)));
}

void BlurPlane(Plane& plane, const swf::Filter& f, FilterScale scale) {
  BoxBlur(plane, BoxWidth(f.blurX * scale.x), BoxWidth(f.blurY * scale.y), f.passes);
}

uint8_t Strengthened(uint8_t v, double strength) {
  return uint8_t(std::clamp(std::lround(v * strength), 0L, 255L));
}

std::array<uint32_t, 256> GradientRamp(const std::vector<swf::Rgba>& colors,
                                       const std::vector<uint8_t>& ratios) {
  std::array<uint32_t, 256> ramp{};
  size_t n = std::min(colors.size(), ratios.size());
  if (n == 0) return ramp;
  for (int v = 0; v < 256; ++v) {
    // `hi` becomes the first stop at or above v; values before the first stop or past the last
    // take the end colours. With ratios 0 and 200, v = 50 gives t = 0.25, so red from 0 to 100
    // gives 25.
    size_t hi = 0;
    while (hi < n && ratios[hi] < v) ++hi;
    swf::Rgba c;
    if (hi == 0 || hi == n) {
      c = colors[hi == 0 ? 0 : n - 1];
    } else {
      const swf::Rgba &a = colors[hi - 1], &b = colors[hi];
      double t = double(v - ratios[hi - 1]) / std::max(1, ratios[hi] - ratios[hi - 1]);
      auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
      c = {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
    }
    // Stops are mixed as straight colours and premultiplied only afterwards.
    ramp[size_t(v)] = Premultiply(c.Packed());
  }
  return ramp;
}

}  // namespace parlo::render

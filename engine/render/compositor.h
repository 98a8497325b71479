// Compositing: premultiplied source-over of shaded colours into pixels, weighted by coverage and by
// an optional 8-bit mask; drawing into masks; and whole layers composited through a mask.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/pixel_buffer.h"

namespace parlo::render {

// An 8-bit mask the size of a pixel buffer: 0 hides, 255 shows. Starts all hidden.
struct MaskLayer {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> alpha;

  void Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    alpha.assign(size_t(width) * height, 0);
  }
  uint8_t At(int32_t x, int32_t y) const { return alpha[size_t(y) * width + x]; }
  uint8_t* Row(int32_t y) { return alpha.data() + size_t(y) * width; }
  const uint8_t* Row(int32_t y) const { return alpha.data() + size_t(y) * width; }
};

// dst = src * w + dst * (1 - alpha(src) * w), w = coverage * mask / 255^2, per pixel of the row;
// `mask` may be null (all 255). The result stays premultiplied.
void BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, const uint8_t* mask,
              int32_t count);
// The same with one colour for every pixel.
void BlendUniformRow(uint32_t* dst, uint32_t color, const uint8_t* coverage, const uint8_t* mask,
                     int32_t count);
// Adds coverage (weighted by `mask` when given) to a mask row as a union: m = m + w - m * w.
void AddToMaskRow(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int32_t count);

// Source-over of `layer` onto `target` within `area` (clipped to both), each pixel weighted by
// `mask` when given. Layer and mask are the target's size; pixels outside them are left alone.
void CompositeLayer(PixelBuffer& target, const PixelBuffer& layer, const MaskLayer* mask, IntRect area);

}  // namespace parlo::render

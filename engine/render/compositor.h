// Compositing: premultiplied source-over of shaded colours into pixels, weighted by coverage and by
// an optional 8-bit mask; drawing into masks; and whole layers composited through a mask.
#pragma once
#include <cstdint>

#include "engine/render/geometry.h"
#include "engine/render/pixel_buffer.h"

namespace parlo::render {

// An 8-bit mask the size of a pixel buffer: 0 hides, 255 shows.
using MaskLayer = Surface<uint8_t>;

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

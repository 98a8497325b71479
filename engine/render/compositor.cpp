#include "engine/render/compositor.h"

#include "engine/render/color.h"

namespace parlo::render {

namespace {

// c * w / 255 for each channel of a premultiplied colour.
inline uint32_t Scale(uint32_t c, uint32_t w) {
  uint32_t rb = (c & 0x00ff00ff) * w + 0x00800080;
  rb = ((rb + (rb >> 8 & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  uint32_t ag = (c >> 8 & 0x00ff00ff) * w + 0x00800080;
  ag = (ag + (ag >> 8 & 0x00ff00ff)) & 0xff00ff00;
  return rb | ag;
}

inline uint32_t Over(uint32_t dst, uint32_t src) {
  uint32_t a = AlphaOf(src);
  if (a == 255) return src;
  if (a == 0) return dst;
  return src + Scale(dst, 255 - a);
}

inline uint32_t Weight(const uint8_t* coverage, const uint8_t* mask, int32_t i) {
  uint32_t w = coverage ? coverage[i] : 255;
  return mask ? Div255(w * mask[i]) : w;
}

}  // namespace

void BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, const uint8_t* mask,
              int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t w = Weight(coverage, mask, i);
    if (w == 0) continue;
    dst[i] = Over(dst[i], w == 255 ? src[i] : Scale(src[i], w));
  }
}

void BlendUniformRow(uint32_t* dst, uint32_t color, const uint8_t* coverage, const uint8_t* mask,
                     int32_t count) {
  if (mask) {
    for (int32_t i = 0; i < count; ++i) {
      uint32_t w = Weight(coverage, mask, i);
      if (w) dst[i] = Over(dst[i], Scale(color, w));
    }
    return;
  }
  if (AlphaOf(color) == 255) {
    for (int32_t i = 0; i < count; ++i) {
      uint32_t w = coverage[i];
      if (w == 255)
        dst[i] = color;
      else if (w)
        dst[i] = Over(dst[i], Scale(color, w));
    }
    return;
  }
  // Without branches, so that the compiler can work on several pixels at once.
  for (int32_t i = 0; i < count; ++i) {
    uint32_t s = Scale(color, coverage[i]);
    dst[i] = s + Scale(dst[i], 255 - (s >> 24));
  }
}

void AddToMaskRow(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t w = Weight(coverage, mask, i);
    dst[i] = uint8_t(dst[i] + w - Div255(dst[i] * w));
  }
}

void CompositeLayer(PixelBuffer& target, const PixelBuffer& layer, const MaskLayer* mask, IntRect area) {
  area = area.Intersect({0, 0, target.width, target.height}).Intersect({0, 0, layer.width, layer.height});
  if (mask) area = area.Intersect({0, 0, mask->width, mask->height});
  if (area.Empty()) return;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* m = mask ? mask->Row(y) + area.left : nullptr;
    BlendRow(target.Row(y) + area.left, layer.Row(y) + area.left, nullptr, m, area.Width());
  }
}

}  // namespace parlo::render

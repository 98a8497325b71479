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

// Premultiplied source-over without branches, so that the compiler can work on several pixels
// at once: a transparent source (all channels 0) leaves dst as it is, an opaque one scales it by 0.
inline uint32_t Over(uint32_t dst, uint32_t src) { return src + Scale(dst, 255 - (src >> 24)); }

inline uint32_t Weight(const uint8_t* coverage, const uint8_t* mask, int32_t i) {
  uint32_t w = coverage ? coverage[i] : 255;
  return mask ? Div255(w * mask[i]) : w;
}

// One loop for each kind of weight, each without branches so that the compiler widens it.
template <bool kCoverage, bool kMask, class Source>
void BlendLoop(uint32_t* dst, Source source, const uint8_t* coverage, const uint8_t* mask, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t w = 255;
    if constexpr (kCoverage) w = coverage[i];
    if constexpr (kMask) w = Div255(w * mask[i]);
    dst[i] = Over(dst[i], Scale(source(i), w));
  }
}

template <class Source>
void Blend(uint32_t* dst, Source source, const uint8_t* coverage, const uint8_t* mask, int32_t count) {
  if (coverage && mask)
    BlendLoop<true, true>(dst, source, coverage, mask, count);
  else if (coverage)
    BlendLoop<true, false>(dst, source, coverage, mask, count);
  else if (mask)
    BlendLoop<false, true>(dst, source, coverage, mask, count);
  else
    BlendLoop<false, false>(dst, source, coverage, mask, count);
}

}  // namespace

void BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, const uint8_t* mask,
              int32_t count) {
  Blend(
      dst, [src](int32_t i) { return src[i]; }, coverage, mask, count);
}

void BlendUniformRow(uint32_t* dst, uint32_t color, const uint8_t* coverage, const uint8_t* mask,
                     int32_t count) {
  Blend(
      dst, [color](int32_t) { return color; }, coverage, mask, count);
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

#include "engine/render/compositor.h"

#include "engine/render/color.h"

namespace parlo::render {

namespace {

inline uint32_t Weight(const uint8_t* coverage, const uint8_t* mask, int32_t i) {
  uint32_t w = coverage ? coverage[i] : 255;
  return mask ? Div255(w * mask[i]) : w;
}

// Premultiplied source-over of the weighted source: s = src * w, dst = s + dst * (1 - alpha(s)),
// channel by channel. One loop for each kind of weight, each without branches and in steps that
// fit 16 bits, so that the compiler widens it to eight channels at a time on either target; a
// transparent source leaves dst as it is, an opaque one replaces it.
template <bool kCoverage, bool kMask, class Source>
void BlendLoop(uint32_t* dst, Source source, const uint8_t* coverage, const uint8_t* mask, int32_t count) {
  auto* d = reinterpret_cast<uint8_t*>(dst);  // B, G, R, A in memory
  for (int32_t i = 0; i < count; ++i) {
    uint32_t w = 255;
    if constexpr (kCoverage) w = coverage[i];
    if constexpr (kMask) w = Div255(w * mask[i]);
    uint32_t c = source(i);
    uint32_t b = Div255((c & 255) * w), g = Div255((c >> 8 & 255) * w), r = Div255((c >> 16 & 255) * w),
             a = Div255((c >> 24) * w);
    uint32_t rest = 255 - a;
    d[4 * i] = uint8_t(b + Div255(d[4 * i] * rest));
    d[4 * i + 1] = uint8_t(g + Div255(d[4 * i + 1] * rest));
    d[4 * i + 2] = uint8_t(r + Div255(d[4 * i + 2] * rest));
    d[4 * i + 3] = uint8_t(a + Div255(d[4 * i + 3] * rest));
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

#include "engine/render/blend.h"

#include <algorithm>

#include "engine/render/color.h"
#include "engine/render/compositor.h"

namespace parlo::render {
namespace {

// One colour channel of a separable mode, premultiplied: s and d the channels, sa and da the
// alphas, all in 0 .. 255. Answers s (1 - da) + d (1 - sa) + the mode's term, which is
// sa da B(d / da, s / sa) in premultiplied units (scaled here by 255 * 255).
template <BlendMode mode>
int32_t Separable(int32_t s, int32_t sa, int32_t d, int32_t da) {
  int32_t both;  // sa * da * B(...), in 255 * 255 units
  switch (mode) {
    case BlendMode::Multiply:
      both = s * d;
      break;
    case BlendMode::Lighten:
      both = std::max(s * da, d * sa);
      break;
    case BlendMode::Darken:
      both = std::min(s * da, d * sa);
      break;
    case BlendMode::Difference:
      both = std::abs(s * da - d * sa);
      break;
    case BlendMode::Overlay:
      both = 2 * d <= da ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
      break;
    case BlendMode::Hardlight:
      both = 2 * s <= sa ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
      break;
    default:
      both = s * da;
      break;
  }
  int32_t v = s * (255 - da) + d * (255 - sa) + both;
  return int32_t(Div255(uint32_t(std::clamp(v, 0, 255 * 255))));
}

uint32_t Channels(uint32_t c, int i) { return c >> (8 * i) & 255; }

// Each mode its own function, so that the choice is made once a row rather than once a pixel.
template <BlendMode mode>
uint32_t BlendAs(uint32_t dst, uint32_t src) {
  int32_t sa = int32_t(AlphaOf(src)), da = int32_t(AlphaOf(dst));
  // The result's alpha, for every mode but the two that work on the destination's alpha.
  int32_t a = sa + da - int32_t(Div255(uint32_t(sa * da)));
  uint32_t out = 0;
  switch (mode) {
    case BlendMode::Normal:
    case BlendMode::Layer:
      for (int i = 0; i < 4; ++i)
        out |= (Channels(src, i) + Div255(Channels(dst, i) * uint32_t(255 - sa))) << (8 * i);
      return out;
    case BlendMode::Alpha:
      // The destination keeps as much of itself as the source is opaque.
      for (int i = 0; i < 4; ++i) out |= Div255(Channels(dst, i) * uint32_t(sa)) << (8 * i);
      return out;
    case BlendMode::Erase:
      for (int i = 0; i < 4; ++i) out |= Div255(Channels(dst, i) * uint32_t(255 - sa)) << (8 * i);
      return out;
    case BlendMode::Screen:
      for (int i = 0; i < 3; ++i) {
        int32_t s = int32_t(Channels(src, i)), d = int32_t(Channels(dst, i));
        out |= uint32_t(s + d - int32_t(Div255(uint32_t(s * d)))) << (8 * i);
      }
      return out | uint32_t(a) << 24;
    case BlendMode::Add:
      for (int i = 0; i < 3; ++i)
        out |= uint32_t(std::min<int32_t>(int32_t(Channels(src, i) + Channels(dst, i)), a)) << (8 * i);
      return out | uint32_t(a) << 24;
    case BlendMode::Subtract:
      // The source taken away from the destination, whatever either's alpha.
      for (int i = 0; i < 3; ++i)
        out |= uint32_t(std::max<int32_t>(int32_t(Channels(dst, i)) - int32_t(Channels(src, i)), 0))
               << (8 * i);
      return out | uint32_t(a) << 24;
    case BlendMode::Invert:
      // The destination's colours inverted as far as the source covers it; the source's own
      // colours do not show.
      for (int i = 0; i < 3; ++i) {
        int32_t d = int32_t(Channels(dst, i));
        out |= Div255(uint32_t((da - d) * sa + d * (255 - sa))) << (8 * i);
      }
      return out | uint32_t(da) << 24;
    default:
      for (int i = 0; i < 3; ++i)
        out |= uint32_t(Separable<mode>(int32_t(Channels(src, i)), sa, int32_t(Channels(dst, i)), da))
               << (8 * i);
      return out | uint32_t(a) << 24;
  }
}

template <BlendMode mode>
void RowAs(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t s = src[i];
    if (mask) {
      if (!mask[i]) continue;
      if (mask[i] != 255) {
        uint32_t w = mask[i], m = 0;
        for (int c = 0; c < 4; ++c) m |= Div255(Channels(s, c) * w) << (8 * c);
        s = m;
      }
    }
    if (s) dst[i] = BlendAs<mode>(dst[i], s);
  }
}

using M = BlendMode;
struct ModeFunctions {
  uint32_t (*pixel)(uint32_t, uint32_t);
  void (*row)(uint32_t*, const uint32_t*, const uint8_t*, int32_t);
};
template <BlendMode mode>
constexpr ModeFunctions Of() {
  return {BlendAs<mode>, RowAs<mode>};
}
// By the stored numbers, from 1.
constexpr ModeFunctions kModes[] = {
    Of<M::Normal>(), Of<M::Layer>(),      Of<M::Multiply>(), Of<M::Screen>(),   Of<M::Lighten>(),
    Of<M::Darken>(), Of<M::Difference>(), Of<M::Add>(),      Of<M::Subtract>(), Of<M::Invert>(),
    Of<M::Alpha>(),  Of<M::Erase>(),      Of<M::Overlay>(),  Of<M::Hardlight>()};

}  // namespace

BlendMode BlendModeOf(uint8_t stored) {
  if (stored < 1 || stored > uint8_t(BlendMode::Hardlight)) return BlendMode::Normal;
  return BlendMode(stored);
}

uint32_t BlendPixel(BlendMode mode, uint32_t dst, uint32_t src) {
  return kModes[size_t(BlendModeOf(uint8_t(mode))) - 1].pixel(dst, src);
}

void BlendLayerRow(BlendMode mode, uint32_t* dst, const uint32_t* src, const uint8_t* mask, int32_t count) {
  if (mode == BlendMode::Normal || mode == BlendMode::Layer) {
    BlendRow(dst, src, nullptr, mask, count);  // the compositor's own source-over
    return;
  }
  kModes[size_t(BlendModeOf(uint8_t(mode))) - 1].row(dst, src, mask, count);
}

}  // namespace parlo::render

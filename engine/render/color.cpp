/*
 * Converts colours between straight and premultiplied alpha, and applies and composes colour
 * transforms. A premultiplied pixel is transformed by dividing its alpha out, running the channels
 * through multiply, add and clamp, and multiplying the new alpha back in.
 */
#include "engine/render/color.h"

#include <algorithm>
#include <cstdint>

namespace parlo::render {

uint32_t Premultiply(uint32_t c) {
  uint32_t a = AlphaOf(c);
  if (a == 255) return c;
  return Argb(a, Div255(RedOf(c) * a), Div255(GreenOf(c) * a), Div255(BlueOf(c) * a));
}

uint32_t Unpremultiply(uint32_t c) {
  uint32_t a = AlphaOf(c);
  if (a == 255) return c;
  if (a == 0) return 0;
  // Adding a / 2 rounds to nearest: v = 64 with a = 128 gives 16384 / 128 = 128. The min keeps a
  // channel larger than its alpha from spilling into the neighbouring byte.
  auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return Argb(a, un(RedOf(c)), un(GreenOf(c)), un(BlueOf(c)));
}

namespace {
uint32_t Channel(uint32_t v, int32_t mul, int32_t add) {
  return uint32_t(std::clamp<int64_t>(int64_t(v) * mul / 256 + add, 0, 255));
}
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

uint32_t ColorTransform::ApplyStraight(uint32_t c) const {
  return Argb(Channel(AlphaOf(c), mulA, addA), Channel(RedOf(c), mulR, addR), Channel(GreenOf(c), mulG, addG),
              Channel(BlueOf(c), mulB, addB));
}

uint32_t ColorTransform::ApplyPremultiplied(uint32_t c) const {
  if (IsIdentity()) return c;
  return Premultiply(ApplyStraight(Unpremultiply(c)));
}

ColorTransform ColorTransform::Then(const ColorTransform& o) const {
  auto mul = [](int64_t inner, int64_t outer) { return Saturate(inner * outer / 256); };
  // The outer multiplier also scales the inner add: 20 under an outer 128 and + 5 becomes 10 + 5 =
  // 15.
  auto add = [](int64_t innerAdd, int64_t outerMul, int64_t outerAdd) {
    return Saturate(innerAdd * outerMul / 256 + outerAdd);
  };
  return {mul(mulR, o.mulR),         mul(mulG, o.mulG),         mul(mulB, o.mulB),
          mul(mulA, o.mulA),         add(addR, o.mulR, o.addR), add(addG, o.mulG, o.addG),
          add(addB, o.mulB, o.addB), add(addA, o.mulA, o.addA)};
}

}  // namespace parlo::render

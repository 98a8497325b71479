// The blend modes of a movie's display list, applied to premultiplied pixels: how a layer's
// pixel (source) combines with what is already drawn beneath it (destination).
#pragma once
#include <cstdint>

namespace parlo::render {

// The numbers PlaceObject3 stores (0 is also normal).
enum class BlendMode : uint8_t {
  Normal = 1,
  Layer = 2,
  Multiply = 3,
  Screen = 4,
  Lighten = 5,
  Darken = 6,
  Difference = 7,
  Add = 8,
  Subtract = 9,
  Invert = 10,
  Alpha = 11,
  Erase = 12,
  Overlay = 13,
  Hardlight = 14,
};

// The mode a movie's number stands for; unknown numbers draw as normal.
BlendMode BlendModeOf(uint8_t stored);

// The destination pixel after `src` is blended onto `dst` with `mode`.
uint32_t BlendPixel(BlendMode mode, uint32_t dst, uint32_t src);
// dst[i] = BlendPixel(mode, dst[i], src[i] weighted by mask[i] / 255); `mask` may be null.
// Pixels the weighted source leaves transparent are left alone in every mode, the alpha mode
// too, as the reference player does.
void BlendLayerRow(BlendMode mode, uint32_t* dst, const uint32_t* src, const uint8_t* mask, int32_t count);

}  // namespace parlo::render

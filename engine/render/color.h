// Colours: 0xAARRGGBB words, straight (as movies store them) or premultiplied (as the pixel buffer
// holds them), and the colour transform of a movie's display list.
#pragma once
#include <cstdint>

namespace parlo::render {

// x / 255 rounded, for x in 0 .. 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t AlphaOf(uint32_t c) { return c >> 24; }
inline uint32_t RedOf(uint32_t c) { return c >> 16 & 255; }
inline uint32_t GreenOf(uint32_t c) { return c >> 8 & 255; }
inline uint32_t BlueOf(uint32_t c) { return c & 255; }

uint32_t Premultiply(uint32_t straight);
// Premultiply(Unpremultiply(c)) == c for every premultiplied c; 0 alpha gives 0.
uint32_t Unpremultiply(uint32_t premultiplied);

// Each channel c (red, green, blue, alpha) of a straight colour becomes
// clamp(c * mul / 256 + add, 0, 255): multiply terms in 8.8 fixed point, add terms in 0 .. 255
// units, the fields of a movie's colour transform record (16-bit there; wider values saturate).
struct ColorTransform {
  int32_t mulR = 256, mulG = 256, mulB = 256, mulA = 256;
  int32_t addR = 0, addG = 0, addB = 0, addA = 0;

  bool IsIdentity() const {
    return mulR == 256 && mulG == 256 && mulB == 256 && mulA == 256 && !addR && !addG && !addB && !addA;
  }
  uint32_t ApplyStraight(uint32_t straight) const;
  uint32_t ApplyPremultiplied(uint32_t premultiplied) const;
  // This transform first, then `outer` (a child's inside its parent's). The terms combine without
  // the clamp between the two steps, so a channel pushed out of range and back differs.
  ColorTransform Then(const ColorTransform& outer) const;
  bool operator==(const ColorTransform&) const = default;
};

}  // namespace parlo::render

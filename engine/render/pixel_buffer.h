// The engine's drawing surfaces, top row first. A pixel buffer holds 32-bit premultiplied ARGB,
// one uint32_t a pixel (0xAARRGGBB, which is B, G, R, A in memory: the layout of a top-down 32-bit
// DIB section); every colour channel is at most the alpha of its pixel. A mask layer
// (compositor.h) holds one 8-bit value a pixel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parlo::render {

template <class Value>
struct Surface {
  int32_t width = 0, height = 0;
  std::vector<Value> pixels;

  // Zeroes every pixel (transparent; for a mask, hidden).
  void Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(size_t(width) * height, 0);
  }
  Value At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
  Value* Row(int32_t y) { return pixels.data() + size_t(y) * width; }
  const Value* Row(int32_t y) const { return pixels.data() + size_t(y) * width; }
  void Fill(Value v) { pixels.assign(pixels.size(), v); }
};

using PixelBuffer = Surface<uint32_t>;

}  // namespace parlo::render

// The engine's drawing surface: 32-bit premultiplied ARGB, top row first, one uint32_t a pixel
// (0xAARRGGBB, which is B, G, R, A in memory: the layout of a top-down 32-bit DIB section).
#pragma once
#include <cstdint>
#include <vector>

namespace parlo::player {

struct PixelBuffer {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;

  void Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(size_t(width) * height, 0);
  }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
  void Fill(uint32_t argb) { pixels.assign(pixels.size(), argb); }
};

}  // namespace parlo::player

// The engine's drawing surface: 32-bit premultiplied ARGB, top row first, one uint32_t a pixel
// (0xAARRGGBB, which is B, G, R, A in memory: the layout of a top-down 32-bit DIB section).
// Every colour channel is at most the alpha of its pixel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parlo::render {

struct PixelBuffer {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;

  void Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(size_t(width) * height, 0);
  }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
  uint32_t* Row(int32_t y) { return pixels.data() + size_t(y) * width; }
  const uint32_t* Row(int32_t y) const { return pixels.data() + size_t(y) * width; }
  void Fill(uint32_t argb) { pixels.assign(pixels.size(), argb); }
};

}  // namespace parlo::render

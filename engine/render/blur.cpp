#include "engine/render/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parlo::render {
namespace {

// One pass along a line of `count` items `step` bytes apart, each `channels` bytes wide. An even
// box leans left on even passes and right on odd ones, so that passes do not drift the picture.
void BoxLine(uint8_t* line, int32_t count, int32_t step, int channels, int32_t box, bool leanRight,
             std::vector<uint8_t>& copy) {
  copy.resize(size_t(count) * channels);
  for (int32_t i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c) copy[size_t(i) * channels + c] = line[size_t(i) * step + c];
  int32_t before = (box - 1) / 2 + (box % 2 == 0 && !leanRight ? 1 : 0);
  int32_t after = box - 1 - before;
  uint32_t half = uint32_t(box) / 2;
  for (int c = 0; c < channels; ++c) {
    uint32_t sum = 0;
    for (int32_t k = -before; k <= after; ++k)
      if (k >= 0 && k < count) sum += copy[size_t(k) * channels + c];
    for (int32_t i = 0; i < count; ++i) {
      line[size_t(i) * step + c] = uint8_t((sum + half) / uint32_t(box));
      int32_t out = i - before, in = i + after + 1;
      if (out >= 0 && out < count) sum -= copy[size_t(out) * channels + c];
      if (in < count) sum += copy[size_t(in) * channels + c];
    }
  }
}

void Blur(uint8_t* data, int32_t width, int32_t height, int channels, int32_t boxX, int32_t boxY, int passes) {
  std::vector<uint8_t> copy;
  size_t rowBytes = size_t(width) * channels;
  for (int pass = 0; pass < passes; ++pass) {
    bool leanRight = pass % 2 == 1;
    if (boxX > 1)
      for (int32_t y = 0; y < height; ++y) BoxLine(data + y * rowBytes, width, channels, channels, boxX, leanRight, copy);
    if (boxY > 1)
      for (int32_t x = 0; x < width; ++x)
        BoxLine(data + size_t(x) * channels, height, int32_t(rowBytes), channels, boxY, leanRight, copy);
  }
}

}  // namespace

int32_t BoxWidth(double size) {
  if (!(size > 1)) return 1;
  return int32_t(std::lround(std::min(size, 255.0)));  // the largest blur the player offers
}

int32_t BlurReach(int32_t box, int passes) { return box > 1 ? (box + 1) / 2 * passes : 0; }

void BoxBlur(PixelBuffer& pixels, int32_t boxX, int32_t boxY, int passes) {
  Blur(reinterpret_cast<uint8_t*>(pixels.pixels.data()), pixels.width, pixels.height, 4, boxX, boxY, passes);
}

void BoxBlur(Surface<uint8_t>& plane, int32_t boxX, int32_t boxY, int passes) {
  Blur(plane.pixels.data(), plane.width, plane.height, 1, boxX, boxY, passes);
}

}  // namespace parlo::render

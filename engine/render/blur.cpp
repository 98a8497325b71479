#include "engine/render/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parlo::render {
namespace {

// The window of an output item: `before` items ahead of it and `after` behind. An even box leans
// left on even passes and right on odd ones, so that passes do not drift the picture.
struct Window {
  int32_t before, after;
  Window(int32_t box, int pass) {
    before = (box - 1) / 2 + (box % 2 == 0 && pass % 2 == 0 ? 1 : 0);
    after = box - 1 - before;
  }
};

// (sum + box / 2) / box without a division: exact for the sums a box of bytes makes.
struct Divider {
  uint64_t inverse;
  uint32_t half;
  explicit Divider(int32_t box)
      : inverse(((uint64_t(1) << 32) + uint32_t(box) - 1) / uint32_t(box)), half(uint32_t(box) / 2) {}
  uint8_t operator()(uint32_t sum) const { return uint8_t((uint64_t(sum + half) * inverse) >> 32); }
};

// One horizontal pass over a row of `count` items of `channels` bytes.
void BoxRow(uint8_t* row, int32_t count, int channels, int32_t box, Window w, std::vector<uint8_t>& copy) {
  size_t bytes = size_t(count) * channels;
  copy.assign(row, row + bytes);
  uint32_t sum[4] = {0, 0, 0, 0};
  Divider divide(box);
  for (int32_t k = 0; k <= std::min(w.after, count - 1); ++k)
    for (int c = 0; c < channels; ++c) sum[c] += copy[size_t(k) * channels + c];
  for (int32_t i = 0; i < count; ++i) {
    int32_t out = i - w.before, in = i + w.after + 1;
    for (int c = 0; c < channels; ++c) {
      row[size_t(i) * channels + c] = divide(sum[c]);
      if (out >= 0) sum[c] -= copy[size_t(out) * channels + c];
      if (in < count) sum[c] += copy[size_t(in) * channels + c];
    }
  }
}

// One vertical pass, a row at a time with a running sum per column, so that memory is read in order.
void BoxColumns(uint8_t* data, int32_t height, size_t rowBytes, int32_t box, Window w,
                std::vector<uint8_t>& copy, std::vector<uint32_t>& sums) {
  copy.assign(data, data + rowBytes * height);
  sums.assign(rowBytes, 0);
  Divider divide(box);
  for (int32_t k = 0; k <= std::min(w.after, height - 1); ++k) {
    const uint8_t* in = copy.data() + size_t(k) * rowBytes;
    for (size_t x = 0; x < rowBytes; ++x) sums[x] += in[x];
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = data + size_t(y) * rowBytes;
    for (size_t x = 0; x < rowBytes; ++x) row[x] = divide(sums[x]);
    int32_t out = y - w.before, in = y + w.after + 1;
    if (out >= 0) {
      const uint8_t* o = copy.data() + size_t(out) * rowBytes;
      for (size_t x = 0; x < rowBytes; ++x) sums[x] -= o[x];
    }
    if (in < height) {
      const uint8_t* n = copy.data() + size_t(in) * rowBytes;
      for (size_t x = 0; x < rowBytes; ++x) sums[x] += n[x];
    }
  }
}

void Blur(uint8_t* data, int32_t width, int32_t height, int channels, int32_t boxX, int32_t boxY,
          int passes) {
  if (width <= 0 || height <= 0) return;
  std::vector<uint8_t> copy;
  std::vector<uint32_t> sums;
  size_t rowBytes = size_t(width) * channels;
  for (int pass = 0; pass < passes; ++pass) {
    if (boxX > 1)
      for (int32_t y = 0; y < height; ++y)
        BoxRow(data + y * rowBytes, width, channels, boxX, Window(boxX, pass), copy);
    if (boxY > 1) BoxColumns(data, height, rowBytes, boxY, Window(boxY, pass), copy, sums);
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

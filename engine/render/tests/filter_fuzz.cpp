// A filter list read from the input and applied to a small layer of pixels from the input, which
// is then blended onto a target in a mode from the input. Nothing may crash, hang or leave a
// pixel that is not premultiplied. Bytes: width, height, stage scale, blend mode, the list's
// length, the list, then pixels.
#include <cstdint>
#include <cstdlib>

#include "engine/render/filter_stack.h"
#include "engine/render/layer.h"

namespace {

using namespace parlo::render;

void CheckPremultiplied(const PixelBuffer& b) {
  for (uint32_t p : b.pixels)
    if (RedOf(p) > AlphaOf(p) || GreenOf(p) > AlphaOf(p) || BlueOf(p) > AlphaOf(p)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  int32_t width = 1 + data[0] % 40, height = 1 + data[1] % 40;
  FilterScale scale{0.25 + data[2] % 16 / 4.0, 0.25 + data[2] / 16 / 4.0};
  uint8_t mode = data[3];
  size_t listSize = std::min<size_t>(data[4], size - 5);
  std::vector<parlo::swf::Filter> filters = parlo::swf::ReadFilters({data + 5, listSize});
  const uint8_t* rest = data + 5 + listSize;
  size_t restSize = size - 5 - listSize;
  Layer layer;
  layer.Reset({-3, -2, width - 3, height - 2});
  for (size_t i = 0; i < layer.pixels.pixels.size(); ++i) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4 && restSize; ++k) word = word << 8 | rest[(i * 4 + k) % restSize];
    layer.pixels.pixels[i] = Premultiply(word);
  }
  ApplyFilters(filters, scale, layer.pixels);
  CheckPremultiplied(layer.pixels);
  PixelBuffer target;
  target.Resize(24, 24);
  target.Fill(restSize ? Premultiply(uint32_t(rest[0]) << 24 | 0x808080) : 0);
  BlendLayer(target, layer, BlendModeOf(mode), nullptr);
  CheckPremultiplied(target);
  return 0;
}

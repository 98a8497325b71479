// Random bitmap payloads: the first byte picks the tag; for DefineBits the next two give the size
// of the JPEGTables part that follows. Nothing may crash or read outside the input (the sanitizers
// watch); a success is a premultiplied image of its stated size, a refusal carries no pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/bitmap_decode.h"

using namespace parlo::render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto tag = BitmapTag(data[0] % 6);
  std::span<const uint8_t> rest(data + 1, size - 1), tables;
  if (tag == BitmapTag::Bits && rest.size() >= 2) {
    size_t n = std::min<size_t>(size_t(rest[0]) << 8 | rest[1], rest.size() - 2);
    tables = rest.subspan(2, n);
    rest = rest.subspan(2 + n);
  }
  DecodedBitmap d = DecodeBitmap(tag, rest, tables);
  if (!d) {
    if (d.error.empty() || !d.image.pixels.empty()) std::abort();
    return 0;
  }
  if (d.image.pixels.size() != size_t(d.image.width) * size_t(d.image.height)) std::abort();
  for (uint32_t p : d.image.pixels) {
    uint32_t a = p >> 24;
    if ((p >> 16 & 255) > a || (p >> 8 & 255) > a || (p & 255) > a) std::abort();
  }
  return 0;
}

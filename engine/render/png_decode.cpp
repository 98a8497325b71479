// PNG through libpng's simplified reader, which keeps its longjmp inside libpng.
#include <png.h>

#include <cstring>

#include "engine/render/color.h"
#include "engine/render/image_decoders.h"

namespace parlo::render {
namespace {

// libpng allocates a chunk's stated length before it reads the chunk, so a few bytes that claim a
// huge chunk would cost gigabytes: every chunk up to IEND must lie inside the data.
bool ChunksFit(std::span<const uint8_t> data) {
  size_t at = 8;  // the signature; libpng checks it
  while (at + 8 <= data.size()) {
    const uint8_t* c = data.data() + at;
    uint64_t length = (uint64_t(c[0]) << 24) | (uint64_t(c[1]) << 16) | (uint64_t(c[2]) << 8) | c[3];
    if (length + 12 > data.size() - at) return false;
    if (std::memcmp(c + 4, "IEND", 4) == 0) return true;
    at += size_t(length) + 12;
  }
  return false;
}

}  // namespace

DecodedBitmap DecodePng(std::span<const uint8_t> data) {
  DecodedBitmap result;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&](const std::string& reason) {
    png_image_free(&image);
    result.image = {};
    result.error = "PNG: " + reason;
    return result;
  };
  if (!ChunksFit(data)) return fail("a chunk runs past the end of the data");
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return fail(image.message);
  std::string size = CheckBitmapSize(image.width, image.height);
  if (!size.empty()) return fail(size);
  image.format = PNG_FORMAT_BGRA;  // straight alpha, B G R A in memory: a 0xAARRGGBB word
  result.image.Resize(int32_t(image.width), int32_t(image.height));
  if (!png_image_finish_read(&image, nullptr, result.image.pixels.data(), 0, nullptr))
    return fail(image.message);
  for (uint32_t& pixel : result.image.pixels) pixel = Premultiply(pixel);
  return result;
}

}  // namespace parlo::render

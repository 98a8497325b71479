// PNG through libpng's simplified reader, which keeps its longjmp inside libpng.
#include <png.h>

#include <cstring>

#include "engine/render/color.h"
#include "engine/render/image_decoders.h"

namespace parlo::render {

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

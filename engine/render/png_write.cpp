#include "engine/render/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/render/color.h"

namespace parlo::render {

std::string WritePng(const PixelBuffer& image, const std::filesystem::path& path, PngChannels channels) {
  const std::u8string name = path.u8string();  // string() may throw for names outside the code page
  const std::string where = "cannot write " + std::string(name.begin(), name.end()) + ": ";
  if (image.width <= 0 || image.height <= 0) return where + "the image is empty";
  // Over black a premultiplied colour is its own value, so only Rgba un-premultiplies.
  const bool alpha = channels == PngChannels::Rgba;
  const size_t channelCount = alpha ? 4 : 3;
  std::vector<uint8_t> rows(image.pixels.size() * channelCount);
  uint8_t* out = rows.data();
  for (uint32_t pixel : image.pixels) {
    if (alpha) pixel = Unpremultiply(pixel);
    *out++ = uint8_t(BlueOf(pixel));
    *out++ = uint8_t(GreenOf(pixel));
    *out++ = uint8_t(RedOf(pixel));
    if (alpha) *out++ = uint8_t(AlphaOf(pixel));
  }

  png_image info;
  std::memset(&info, 0, sizeof info);
  info.version = PNG_IMAGE_VERSION;
  info.width = uint32_t(image.width);
  info.height = uint32_t(image.height);
  info.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(info, size, 0, rows.data(), 0, nullptr)) return where + info.message;
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&info, encoded.data(), &size, 0, rows.data(), 0, nullptr))
    return where + info.message;

  // The stream sets no reason of its own; the system's (errno, from the C library beneath it)
  // tells a missing folder from a denied one.
  auto reason = [](const char* fallback) { return errno ? std::string(std::strerror(errno)) : fallback; };
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return where + reason("the file cannot be opened");
  if (!file.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(size)).flush()) {
    const std::string why = reason("writing failed");
    file.close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return where + why;
  }
  return {};
}

}  // namespace parlo::render

// png_compare EXPECTED.png ACTUAL.png: whether two pictures match as the visual corpus counts it
// (the same size, at most 1% of the pixels off by more than 16/255 in some channel). Prints the
// verdict on one line; exit 0 they match, 1 they differ, 2 a picture cannot be read.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTolerance = 16;
constexpr double kMaxDifferingShare = 0.01;

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// RGB pictures read with an opaque alpha, so either kind compares with the other.
std::string Read(const char* path, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return std::string(path) + ": " + image.message;
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::string(path) + ": " + image.message;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_compare EXPECTED.png ACTUAL.png\n");
    return 2;
  }
  Picture expected, actual;
  for (auto [path, picture] : {std::pair{argv[1], &expected}, std::pair{argv[2], &actual}}) {
    const std::string problem = Read(path, *picture);
    if (!problem.empty()) {
      std::printf("cannot read %s\n", problem.c_str());
      return 2;
    }
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    std::printf("size differs: %ux%u, want %ux%u\n", actual.width, actual.height, expected.width,
                expected.height);
    return 1;
  }
  const size_t pixels = size_t(expected.width) * expected.height;
  size_t differing = 0;
  for (size_t i = 0; i < pixels; ++i) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int(expected.rgba[i * 4 + c]) - int(actual.rgba[i * 4 + c])) > kTolerance) {
        ++differing;
        break;
      }
    }
  }
  const double share = pixels ? double(differing) / double(pixels) : 0;
  std::printf("%.1f%% pixels differ\n", share * 100);
  return share <= kMaxDifferingShare ? 0 : 1;
}

// The bitmap file reader on arbitrary bytes: it either refuses them with a reason or gives spans
// that lie inside them, which reading every byte of proves under the address sanitizer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  const auto view = parlo::ReadBitmapFile({data, size}, &reason);
  if (!view) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (view->width <= 0 || view->height <= 0 || view->rowPitch % 4 != 0 ||
      view->pixels.size() != std::size_t{view->rowPitch} * view->height)
    std::abort();
  unsigned sum = 0;
  for (std::uint8_t b : view->info) sum += b;
  for (std::uint8_t b : view->pixels) sum += b;
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}

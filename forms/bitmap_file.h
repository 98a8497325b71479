// Reading a Windows bitmap file image (mask bitmaps, splash images) held in memory. The reader
// checks the whole layout before anything looks at the pixels, so a malformed or truncated file
// fails here and nothing later reads outside its buffer.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace parlo {

// Sides beyond these, or more pixels than this in all, are refused: a window mask or a splash
// image is screen-sized, and the 32-bit copy the region builder makes must stay affordable.
inline constexpr std::int32_t kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = 32 * 1024 * 1024;

// A checked view into the file bytes; valid while they are.
struct BitmapFileView {
  std::span<const std::uint8_t> info;    // the info header and the colour table or masks after it
  std::span<const std::uint8_t> pixels;  // rows * row pitch bytes at the file's pixel offset
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive; `topDown` tells the row order
  bool topDown = false;
  std::uint16_t bitCount = 0;
  std::uint32_t rowPitch = 0;  // bytes per row, a multiple of 4
};

// The view, or none with `reason` saying what is wrong: the "BM" signature, an info header of
// a known size inside the buffer, one plane, a bit count of 1, 4, 8, 16, 24 or 32, uncompressed
// pixels or bit-field masks (16 and 32 bits), sides and pixel count within the limits above, the
// colour table or masks inside the buffer, and every pixel row inside the buffer from the pixel
// offset on.
std::optional<BitmapFileView> ReadBitmapFile(std::span<const std::uint8_t> bytes,
                                             std::string* reason = nullptr);

}  // namespace parlo

// Bitmap files for the tests: bottom-up images with a 40-byte info header.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace parlo::test {

struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
};

inline void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  std::memcpy(&out[at], &v, 4);
}
inline void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  std::memcpy(&out[at], &v, 2);
}

// A file of any layout: the headers, `extra` (colour table or masks) and the pixel bytes.
inline std::vector<std::uint8_t> BitmapFile(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                            std::uint32_t compression, const std::vector<std::uint8_t>& extra,
                                            std::size_t pixelBytes) {
  std::vector<std::uint8_t> out(54 + extra.size() + pixelBytes);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<std::uint32_t>(out.size()));
  PutU32(out, 10, static_cast<std::uint32_t>(54 + extra.size()));
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<std::uint32_t>(width));
  PutU32(out, 22, static_cast<std::uint32_t>(height));
  PutU16(out, 26, 1);
  PutU16(out, 28, bitCount);
  PutU32(out, 30, compression);
  std::copy(extra.begin(), extra.end(), out.begin() + 54);
  return out;
}

// A 24-bit file; `rows` lists the rows top first, each `width` pixels.
inline std::vector<std::uint8_t> Bitmap24(std::int32_t width, const std::vector<std::vector<Bgr>>& rows) {
  const std::int32_t height = static_cast<std::int32_t>(rows.size());
  const std::uint32_t pitch = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> out = BitmapFile(width, height, 24, 0, {}, pitch * height);
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = &out[54 + (height - 1 - y) * pitch];
    for (std::int32_t x = 0; x < width; ++x) {
      row[3 * x] = rows[y][x].b;
      row[3 * x + 1] = rows[y][x].g;
      row[3 * x + 2] = rows[y][x].r;
    }
  }
  return out;
}

// A one-colour 24-bit file.
inline std::vector<std::uint8_t> SolidBitmap24(std::int32_t width, std::int32_t height, Bgr colour) {
  return Bitmap24(width, std::vector<std::vector<Bgr>>(height, std::vector<Bgr>(width, colour)));
}

}  // namespace parlo::test

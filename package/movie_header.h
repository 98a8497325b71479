// MovieHeaderReader: size, version, frame rate, frame count and background colour of a Flash movie
// ("FWS" plain or "CWS" zlib body) held in memory.
#pragma once
#include <cstddef>
#include <cstdint>

namespace parlo {

struct MovieHeader {
  std::int32_t width = 0;  // pixels: Xmax / 20 - Xmin / 20, each truncated
  std::int32_t height = 0;
  std::int32_t version = 0;
  std::int32_t frameRate = 0;  // the integer byte of the 8.8 rate
  std::int32_t frameCount = 0;
  std::uint8_t red = 0xFF;
  std::uint8_t green = 0xFF;
  std::uint8_t blue = 0xFF;
  // False when the body ended (or a tag length pointed past it) before a SetBackgroundColor tag;
  // the colour is then white, the player's own default background.
  bool backgroundFound = false;
};

class MovieHeaderReader {
 public:
  static MovieHeaderReader& Instance();
  // True when `out` was filled. False, `out` untouched, for another signature, a file length
  // below 8, a body shorter than its rectangle, rate and count, or a "CWS" body that does not
  // inflate within its declared length. Never reads outside the buffer or the body.
  [[nodiscard]] bool ReadHeader(const std::uint8_t* data, std::size_t length, MovieHeader& out) const;
};

}  // namespace parlo

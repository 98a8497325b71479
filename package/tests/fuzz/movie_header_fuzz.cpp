// Fuzz target: the movie header reader on arbitrary movie bytes.
#include <cstdint>
#include <vector>

#include "package/movie_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so any read past the movie hits the sanitizer's redzone.
  const std::vector<std::uint8_t> movie(data, data + size);
  parlo::MovieHeader header;
  // Whether it reads matters only to the sanitizers watching how it reads.
  static_cast<void>(parlo::MovieHeaderReader::Instance().ReadHeader(movie.data(), movie.size(), header));
  return 0;
}

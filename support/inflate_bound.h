// zlib cannot expand data by more than about 1032:1, so a length read from a file that promises
// more than that never needs a buffer of its full size.
#pragma once
#include <algorithm>
#include <cstdint>

namespace parlo {

inline std::uint64_t InflateCapacity(std::uint64_t promised, std::uint64_t compressedBytes) {
  constexpr std::uint64_t kMaxRatio = 1032;
  return std::min(promised, kMaxRatio * compressedBytes + 1024);
}

}  // namespace parlo

// The one zlib inflater of movie bodies. zlib cannot expand data by more than about 1032:1, so a
// length read from a file never sizes a buffer beyond what its compressed bytes can hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace parlo::swf {

struct Inflated {
  std::vector<uint8_t> bytes;
  bool complete = false;  // the stream ended within the limit; otherwise `bytes` is what came first
};

// Inflates a zlib stream into at most `limit` bytes; `expected` (what a header promises) only
// sizes the first buffer. Nothing when the stream is not zlib at all or yields no byte.
std::optional<Inflated> InflateZlib(std::span<const uint8_t> in, size_t expected, size_t limit);

}  // namespace parlo::swf

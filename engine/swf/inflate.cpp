/*
 * Inflates a zlib stream in a loop that refills the input and grows the output until the stream
 * ends, fails, runs out of input or reaches the limit. What came out before a failure is kept.
 */
#include "engine/swf/inflate.h"

#include <zlib.h>

#include <algorithm>

#include "support/inflate_bound.h"

namespace parlo::swf {

std::optional<Inflated> InflateZlib(std::span<const uint8_t> in, size_t expected, size_t limit) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  Inflated out;
  out.bytes.resize(std::min<uint64_t>(InflateCapacity(expected, in.size()), limit));
  // zlib counts input in uInt: feed larger inputs in slices.
  size_t fed = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (z.avail_in == 0 && fed < in.size()) {
      size_t slice = std::min<size_t>(in.size() - fed, 1u << 30);
      z.next_in = const_cast<Bytef*>(in.data() + fed);
      z.avail_in = uInt(slice);
      fed += slice;
    }
    size_t done = z.total_out;
    if (done == out.bytes.size()) {
      if (done >= limit) break;
      // The added 4096 lets even an empty buffer grow.
      out.bytes.resize(std::min<size_t>(done * 2 + 4096, limit));
    }
    // Set again in every round, because a resize may have moved the buffer.
    z.next_out = out.bytes.data() + done;
    z.avail_out = uInt(std::min<size_t>(out.bytes.size() - done, 1u << 30));
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && fed >= in.size()) break;  // input ran out
    // Z_BUF_ERROR only means that no progress was possible, so the loop can go on with more room.
    if (rc == Z_BUF_ERROR) rc = Z_OK;                                     // room ran out: grow
  }
  out.complete = rc == Z_STREAM_END;
  out.bytes.resize(z.total_out);
  inflateEnd(&z);
  if (out.bytes.empty() && !out.complete) return std::nullopt;
  return out;
}

}  // namespace parlo::swf

#include "package/movie_header.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "package/inflate_bound.h"

namespace parlo {
namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::uint16_t kSetBackgroundColor = 9;

class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Read(int bits, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < bits; ++i) {
      if (bit_ / 8 >= size_) return false;
      out = out << 1 | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
      ++bit_;
    }
    return true;
  }
  std::size_t NextByte() const { return (bit_ + 7) / 8; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t bit_ = 0;
};

std::int32_t SignExtend(std::uint32_t value, int bits) {
  if (bits == 0) return 0;
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>((value ^ sign) - sign);
}

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

MovieHeaderReader& MovieHeaderReader::Instance() {
  static MovieHeaderReader reader;
  return reader;
}

bool MovieHeaderReader::ReadHeader(const std::uint8_t* data, std::size_t length, MovieHeader& out) const {
  if (!data || length < kHeaderBytes) return false;
  const bool compressed = data[0] == 'C';
  if (!(data[0] == 'F' || compressed) || data[1] != 'W' || data[2] != 'S') return false;
  const std::uint32_t declared = Le(data + 4, 4);
  if (declared < kHeaderBytes) return false;

  std::vector<std::uint8_t> body(data + kHeaderBytes, data + length);
  if (compressed) {
    const auto capacity = static_cast<uLongf>(InflateCapacity(declared - kHeaderBytes, body.size()));
    std::vector<std::uint8_t> inflated(capacity);
    uLongf produced = capacity;
    if (uncompress(inflated.data(), &produced, body.data(), static_cast<uLong>(body.size())) != Z_OK)
      return false;
    inflated.resize(produced);
    body = std::move(inflated);
  }

  BitReader bits(body.data(), body.size());
  std::uint32_t nbits;
  std::uint32_t raw[4];
  if (!bits.Read(5, nbits)) return false;
  for (auto& value : raw) {
    if (!bits.Read(static_cast<int>(nbits), value)) return false;
  }
  std::size_t at = bits.NextByte();
  if (at + 4 > body.size()) return false;

  MovieHeader header;
  const int n = static_cast<int>(nbits);
  header.width = SignExtend(raw[1], n) / 20 - SignExtend(raw[0], n) / 20;
  header.height = SignExtend(raw[3], n) / 20 - SignExtend(raw[2], n) / 20;
  header.version = data[3];
  header.frameRate = body[at + 1];
  header.frameCount = static_cast<std::int32_t>(Le(&body[at + 2], 2));
  at += 4;

  while (at + 2 <= body.size()) {
    const std::uint32_t tag = Le(&body[at], 2);
    at += 2;
    std::uint64_t size = tag & 63;
    if (size == 63) {
      if (at + 4 > body.size()) break;
      size = Le(&body[at], 4);
      at += 4;
    }
    if (tag >> 6 == kSetBackgroundColor) {
      if (at + 3 > body.size()) break;
      header.red = body[at];
      header.green = body[at + 1];
      header.blue = body[at + 2];
      header.backgroundFound = true;
      break;
    }
    if (size > body.size() - at) break;
    at += static_cast<std::size_t>(size);
  }
  out = header;
  return true;
}

}  // namespace parlo

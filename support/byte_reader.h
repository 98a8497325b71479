// Bounds-checked little-endian reading of a byte span, and MSB-first bit fields over it.
// A read past the end fails softly: it answers zero (or an empty span), and the reader stays
// failed, so a parser may read a whole record and check Ok() once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace parlo {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::span<const uint8_t> Whole() const { return bytes_; }
  std::span<const uint8_t> Rest() const { return bytes_.subspan(pos_); }

  uint8_t U8() { return uint8_t(Le(1)); }
  uint16_t U16() { return uint16_t(Le(2)); }
  uint32_t U32() { return uint32_t(Le(4)); }
  uint64_t U64() { return Le(8); }
  int16_t S16() { return int16_t(U16()); }
  int32_t S32() { return int32_t(U32()); }
  // 8.8 and 16.16 fixed point.
  double Fixed8() { return S16() / 256.0; }
  double Fixed16() { return S32() / 65536.0; }
  float Float() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Two little-endian 32-bit halves, the high half first: how action streams store doubles.
  double SwappedDouble() {
    uint64_t hi = U32(), lo = U32();
    uint64_t bits = (hi << 32) | lo;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // Variable-length 32-bit value: 7 bits a byte, at most five bytes.
  uint32_t EncodedU32() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = U8();
      v |= uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    return v;
  }

  // The next `n` bytes; empty and failed when fewer are left.
  std::span<const uint8_t> Bytes(size_t n) {
    if (!Take(n)) return {};
    return bytes_.subspan(pos_ - n, n);
  }
  bool Skip(size_t n) { return Take(n); }
  bool Seek(size_t position) {
    if (position > bytes_.size()) {
      ok_ = false;
      return false;
    }
    pos_ = position;
    return true;
  }
  // A zero-terminated string, the zero consumed; failed when no zero comes before the end.
  std::string_view CString() {
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != 0) ++pos_;
    if (pos_ >= bytes_.size()) {
      pos_ = bytes_.size();
      ok_ = false;
      return {};
    }
    ++pos_;
    return {reinterpret_cast<const char*>(bytes_.data() + start), pos_ - 1 - start};
  }

 private:
  bool Take(size_t n) {
    if (!ok_ || n > Remaining()) {
      ok_ = false;
      pos_ = bytes_.size();
      return false;
    }
    pos_ += n;
    return true;
  }
  uint64_t Le(int n) {
    if (!Take(size_t(n))) return 0;
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes_[pos_ - n + i];
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Bit fields, most significant bit first, drawn from a ByteReader one byte at a time. Fields of
// up to 32 bits; a wider count fails the reader. Align() drops the rest of the current byte, so the
// byte reader continues at the next whole byte, as bit-packed records end.
class BitReader {
 public:
  explicit BitReader(ByteReader& bytes) : bytes_(bytes) {}

  uint32_t Unsigned(unsigned bits) {
    if (bits > 32) {
      bytes_.Fail();
      return 0;
    }
    uint64_t v = 0;
    for (unsigned i = 0; i < bits; ++i) {
      if (left_ == 0) {
        current_ = bytes_.U8();
        left_ = 8;
      }
      --left_;
      v = (v << 1) | ((current_ >> left_) & 1u);
    }
    return uint32_t(v);
  }
  int32_t Signed(unsigned bits) {
    uint32_t u = Unsigned(bits);
    if (bits > 0 && bits < 32 && (u & (1u << (bits - 1)))) u |= ~0u << bits;
    return int32_t(u);
  }
  // 16.16 fixed point stored in `bits` bits.
  double Fixed(unsigned bits) { return Signed(bits) / 65536.0; }
  bool Flag() { return Unsigned(1) != 0; }
  void Align() { left_ = 0; }

 private:
  ByteReader& bytes_;
  uint8_t current_ = 0;
  unsigned left_ = 0;
};

}  // namespace parlo

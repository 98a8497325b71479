/*
 * XORs package fields with key bytes computed modulo 256 from the position, a length and an addend
 * for the kind of field. Byte fields use their full length in the key, so a part of one cannot be
 * processed as if it were a whole field.
 */
#include "package/scramble.h"

#include "parlo/protection_settings.h"

namespace parlo {
namespace {

namespace p = protection;

std::uint8_t Addend(ScrambleKind kind) {
  switch (kind) {
    case ScrambleKind::kText:
      return p::kTextAddend;
    case ScrambleKind::kMovie:
      return p::kMovieAddend;
    case ScrambleKind::kKey:
      return p::kKeyAddend;
    case ScrambleKind::kFile:
      return p::kFileAddend;
    case ScrambleKind::kSplash:
      return p::kSplashAddend;
    case ScrambleKind::kIcon:
      return p::kIconAddend;
  }
  return 0;
}

}  // namespace

void UnscrambleText(std::span<std::uint8_t> b) {
  const std::size_t n = b.size();
  const std::size_t q = n / 512;
  const std::size_t r = n % 512;
  // The offset gains one byte per block. For n = 1100, q is 2 and r is 76: bytes 0 and 513 change
  // here, then 1024 to 1099 below.
  for (std::size_t k = 0; k < q && 513 * k < n; ++k) {
    b[513 * k] ^= static_cast<std::uint8_t>(p::kScrambleMultiplier * k + p::kTextAddend);
  }
  for (std::size_t i = 0; i < r; ++i) {
    b[512 * q + i] ^= static_cast<std::uint8_t>(p::kScrambleMultiplier * i + r + p::kTextAddend);
  }
}

std::uint8_t ScrambleKeyByte(std::size_t i, std::size_t n, ScrambleKind kind) {
  return static_cast<std::uint8_t>(p::kScrambleMultiplier * i + n + Addend(kind));
}

// The running key at offset i has to equal ScrambleKeyByte(i, n, kind), which the movie version
// functions use to reach a single byte.
void UnscrambleBytes(std::span<std::uint8_t> b, ScrambleKind kind) {
  const std::uint8_t step = p::kScrambleMultiplier;
  // Only the low byte matters, so the key advances by the multiplier modulo 256.
  std::uint8_t key = static_cast<std::uint8_t>(b.size() + Addend(kind));
  for (auto& byte : b) {
    byte ^= key;
    key = static_cast<std::uint8_t>(key + step);
  }
}

}  // namespace parlo

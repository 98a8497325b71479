/*
 * Converts text using only the standard library and no state kept between calls. The decoder reads
 * a lead byte, checks each following byte against a range and gives the finished code point to one
 * helper that writes one or two units. The encoder joins a surrogate pair before it picks a byte
 * length. The decoder and the one-byte conversions stop at a zero unit, while the UTF-8 encoder
 * writes a zero like any other character.
 */
#include "support/text_conversion.h"

#include <cstdint>

namespace parlo {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Less 0x10000, the value fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which
    // gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Bounds of the second byte of a sequence started by `lead` (Unicode table 3-7), so that
// overlongs and surrogates are rejected at the first byte that proves them ill-formed.
void SecondByteRange(std::uint8_t lead, std::uint8_t& lo, std::uint8_t& hi) {
  lo = 0x80;
  hi = 0xBF;
  // E0 80..9F would spell a value below U+0800 and F0 80..8F one below U+10000; ED A0 and up would
  // give surrogates, F4 90 and up values past U+10FFFF.
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
}

}  // namespace

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  if (utf8.empty()) return true;
  std::u16string result;
  result.reserve(utf8.size());
  bool wellFormed = true;
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead == 0) break;
    if (lead < 0x80) {
      result.push_back(lead);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // Lands here for a stray continuation byte, for C0 and C1, which start only overlongs, and
      // for F5 and up.
      result.push_back(kReplacement);
      wellFormed = false;
      ++i;
      continue;
    }
    std::uint8_t lo, hi;
    SecondByteRange(lead, lo, hi);
    std::size_t j = i + 1;
    int got = 0;
    while (got < extra && j < n) {
      const auto b = static_cast<std::uint8_t>(utf8[j]);
      if (b < lo || b > hi) break;
      cp = (cp << 6) | (b & 0x3F);
      // The narrowed range holds for the second byte only.
      lo = 0x80;
      hi = 0xBF;
      ++j;
      ++got;
    }
    if (got == extra) {
      AppendCodePoint(result, cp);
    } else {
      result.push_back(kReplacement);  // one replacement for the whole maximal subpart
      wellFormed = false;
    }
    // The byte that broke a sequence is not consumed but read again as a lead: E2 82 41 gives
    // U+FFFD, then "A".
    i = j;
  }
  // Input that starts with a zero byte empties `out`, unlike empty input.
  out = std::move(result);
  return wellFormed;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string DecimalText(std::int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string AnsiToUtf16(std::string_view bytes) {
  std::u16string out;
  for (char c : bytes) {
    if (c == 0) break;
    // Without the cast a signed char would be sign-extended: byte E9 would become 0xFFE9, not
    // 0x00E9.
    out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

std::optional<std::string> Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  for (char16_t u : text) {
    if (u == 0) break;
    // Units after a zero are not looked at, so they cannot cause this failure.
    if (u > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(u));
  }
  return out;
}

}  // namespace parlo

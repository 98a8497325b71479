/*
 * Implements the script's number parsing and its percent-encoding of text. ParseInt picks a base
 * from the prefix and adds up digits itself, while ParseFloat leaves the reading to ReadDecimal.
 * Escape and Unescape both work through a byte string, and the version decides whether those bytes
 * are UTF-8 or single 8-bit characters.
 */
#include "engine/avm1/global_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/avm1/conversions.h"
#include "engine/avm1/decimal_reader.h"
#include "support/text_conversion.h"

namespace parlo::avm1 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool StartsWithHexMark(std::u16string_view text, std::size_t at) {
  return text.size() >= at + 2 && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X');
}

// Only the run of decimal digits counts: "017" and "017z" are octal, but "019" is not, because the
// 9 belongs to the run.
bool IsOctalRun(std::u16string_view text) {
  std::size_t i = !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
  if (i >= text.size() || text[i] != u'0') return false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (text[i] > u'7') return false;
  }
  return true;
}

void AppendUtf8(char16_t unit, std::string& bytes) { bytes += Utf16ToUtf8(std::u16string_view(&unit, 1)); }

}  // namespace

double ParseInt(std::u16string_view text, std::optional<std::int32_t> radix) {
  if (radix && (*radix < 2 || *radix > 36)) return kNaN;
  std::size_t i = 0;
  int base = radix.value_or(10);
  if (StartsWithHexMark(text, 0)) {
    // The mark is skipped even under another radix, so "0x12" with radix 10 reads as 12 rather
    // than stopping at the "x".
    i = 2;
    if (!radix) base = 16;
  } else if (!text.empty() && (text[0] == u'+' || text[0] == u'-') && StartsWithHexMark(text, 1)) {
    return kNaN;
  } else if (!radix && IsOctalRun(text)) {
    base = 8;
  }
  while (i < text.size() && IsNumberBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  double value = 0;
  std::size_t first = i;
  // DigitValue gives 99 for a non-digit, so the same test ends the loop at foreign characters and
  // at digits too big for the base.
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) value = value * base + DigitValue(text[i]);
  if (i == first) return kNaN;
  return negative ? -value : value;
}

double ParseFloat(std::u16string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsNumberBlank(text[start])) ++start;
  DecimalRead read = ReadDecimal(text, start, true);
  return read.found ? read.value : kNaN;
}

bool IsNaN(const Value& value, int version) { return std::isnan(ToNumber(value, version)); }

bool IsFinite(const Value& value, int version) { return std::isfinite(ToNumber(value, version)); }

std::u16string Escape(std::u16string_view text, int version) {
  std::string bytes;
  if (version >= 6) {
    // U+00E9 becomes two bytes here and so "%C3%A9"; before version 6 it is the single byte "%E9".
    bytes = Utf16ToUtf8(text);
  } else {
    for (char16_t c : text) {
      if (c < 0x100) {
        bytes += static_cast<char>(c);
      } else {
        AppendUtf8(c, bytes);
      }
    }
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (unsigned char b : bytes) {
    bool keep = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    if (keep) {
      out += static_cast<char16_t>(b);
    } else {
      out += u'%';
      out += static_cast<char16_t>(kHex[b >> 4]);
      out += static_cast<char16_t>(kHex[b & 15]);
    }
  }
  return out;
}

std::u16string Unescape(std::u16string_view text, int version) {
  // Before version 6 each byte is the character of that code; from 6 the literal characters are
  // put back into UTF-8 beside the decoded bytes and the whole is decoded once.
  std::u16string narrow;
  std::string bytes;
  std::size_t literal = 0;  // start of the literal run not yet in `bytes`
  // Copies the pending literal run into `bytes` as UTF-8. It works on a run, not single units, so
  // a surrogate pair is encoded whole. Before version 6 it does nothing, as literals go straight
  // to `narrow`.
  auto flush = [&](std::size_t upTo) {
    if (version >= 6) bytes += Utf16ToUtf8(text.substr(literal, upTo - literal));
  };
  auto emit = [&](unsigned char byte) {
    if (version >= 6) {
      bytes += static_cast<char>(byte);
    } else {
      narrow += static_cast<char16_t>(byte);
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c != u'+' && c != u'%') {
      if (version < 6) narrow += c;
      continue;
    }
    flush(i);
    if (c == u'+') {
      emit(' ');
    } else {
      int high = i + 1 < text.size() ? DigitValue(text[i + 1]) : 99;
      int low = high < 16 && i + 2 < text.size() ? DigitValue(text[i + 2]) : 99;
      if (high < 16 && low < 16) emit(static_cast<unsigned char>(high << 4 | low));
      // The loop's own increment adds one more: "%41" at 0 moves on to 3, while "%zz" moves to 2
      // and keeps the second "z".
      i += high < 16 ? 2 : 1;
    }
    // A "%" near the end can push `i` past the text, and the clamp keeps the final flush's substr
    // in range.
    literal = std::min(i + 1, text.size());
  }
  if (version < 6) return narrow;
  flush(text.size());
  // Utf8ToUtf16 stops at a zero byte; a decoded %00 stays in the text.
  std::u16string out;
  std::size_t from = 0;
  while (true) {
    std::size_t zero = bytes.find('\0', from);
    std::u16string part;
    (void)Utf8ToUtf16(std::string_view(bytes).substr(from, zero == std::string::npos ? zero : zero - from),
                      part);
    out += part;
    if (zero == std::string::npos) return out;
    out += u'\0';
    from = zero + 1;
  }
}

}  // namespace parlo::avm1

/*
 * Turns script values into numbers, booleans, strings and 32-bit integers, with the SWF version
 * passed in choosing between older and newer rules. Text takes the longest way: StringToNumber
 * tries the hex and octal forms first and then ReadDecimal, and both ToNumber and ToBoolean lean
 * on it. No state is kept and no script code runs, so an object simply falls out of each switch to
 * a fixed answer.
 */
#include "engine/avm1/conversions.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/avm1/decimal_reader.h"
#include "engine/avm1/number_text.h"

namespace parlo::avm1 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The version 6 integer forms: the whole text is "0x" and hex digits, or a sign, "0" and octal
// digits. The value is cut to 32 bits and read as signed.
std::optional<double> ReadIntegerForm(std::u16string_view text) {
  // "0x" alone is too short for this branch and fails the octal test below at the "x", so the
  // decimal reader decides it.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      int digit = DigitValue(text[i]);
      if (digit >= 16) return std::nullopt;
      // Bits shifted past the 32nd are lost, so "0xFFFFFFFF" is read as -1 and "0x100000001" as 1.
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
  }
  std::size_t i = text.empty() || (text[0] != u'+' && text[0] != u'-') ? 0 : 1;
  if (i >= text.size() || text[i] != u'0') return std::nullopt;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    // An 8 or 9 rejects the form, so "010" is 8 here while "08" goes on to the decimal reader and
    // is 8 as well.
    if (text[i] < u'0' || text[i] > u'7') return std::nullopt;
    value = value << 3 | static_cast<std::uint32_t>(text[i] - u'0');
  }
  double cut = static_cast<std::int32_t>(value);
  return text[0] == u'-' ? -cut : cut;
}

}  // namespace

bool IsNumberBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // 99 lies above any radix up to 36, so callers need only compare the result with their base.
  return 99;
}

double StringToNumber(std::u16string_view text, int version) {
  if (version >= 6) {
    if (auto integer = ReadIntegerForm(text)) return *integer;
  }
  std::size_t start = 0;
  while (start < text.size() && IsNumberBlank(text[start])) ++start;
  DecimalRead read = ReadDecimal(text, start, false);
  if (version < 5) return read.found ? read.value : 0;
  // The number must reach the end of the text, which is what makes "12 " NaN here but 12 in
  // version 4.
  return read.found && read.end == text.size() ? read.value : kNaN;
}

double ToNumber(const Value& value, int version) {
  switch (value.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null:
      return version >= 7 ? kNaN : 0;
    case Value::Type::Boolean:
      return value.AsBoolean() ? 1 : 0;
    case Value::Type::Number:
      return value.AsNumber();
    case Value::Type::String:
      return StringToNumber(value.AsString(), version);
    case Value::Type::Object:
      break;
  }
  return kNaN;
}

bool ToBoolean(const Value& value, int version) {
  switch (value.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null:
      return false;
    case Value::Type::Boolean:
      return value.AsBoolean();
    case Value::Type::Number:
      return value.AsNumber() != 0 && !std::isnan(value.AsNumber());
    case Value::Type::String: {
      if (version >= 7) return !value.AsString().empty();
      // Text goes by its number here, so "0" and "abc" are both false and "2" is true.
      double n = StringToNumber(value.AsString(), version);
      return n != 0 && !std::isnan(n);
    }
    case Value::Type::Object:
      break;
  }
  return true;
}

std::u16string ToString(const Value& value, int version) {
  switch (value.type()) {
    case Value::Type::Undefined:
      return version >= 7 ? u"undefined" : u"";
    case Value::Type::Null:
      return u"null";
    case Value::Type::Boolean:
      return value.AsBoolean() ? u"true" : u"false";
    case Value::Type::Number:
      return NumberToString(value.AsNumber());
    case Value::Type::String:
      return value.AsString();
    case Value::Type::Object:
      break;
  }
  return u"[object Object]";
}

std::uint32_t ToUint32(double number) {
  if (!std::isfinite(number)) return 0;
  double whole = std::trunc(number);
  double cut = std::fmod(whole, 4294967296.0);  // exact, with the sign of `whole`
  // Brings a negative remainder into range: -1 becomes 4294967295, which ToInt32 reads back as -1.
  if (cut < 0) cut += 4294967296.0;
  return static_cast<std::uint32_t>(cut);
}

std::int32_t ToInt32(double number) { return static_cast<std::int32_t>(ToUint32(number)); }

}  // namespace parlo::avm1

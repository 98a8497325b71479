#include "engine/avm1/decimal_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

namespace parlo::avm1 {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

DecimalRead ReadDecimal(std::u16string_view text, std::size_t at, bool morePoints) {
  DecimalRead read;
  std::size_t i = at;
  // The digits are collected as ASCII and converted by from_chars, which rounds correctly and
  // alike in every build (the C library's strtod differs between them).
  std::string number;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') number += '-';
    ++i;
  }
  bool digits = false, point = false, extraPoint = false;
  std::string fraction;  // parseFloat's fraction digits
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsDigit(c)) {
      (morePoints && point ? fraction : number) += static_cast<char>(c);
      digits = true;
    } else if (c == u'.' && !point) {
      if (!morePoints) number += '.';
      point = true;
    } else if (c == u'.' && morePoints) {
      extraPoint = true;
    } else {
      break;
    }
  }
  if (!digits && !point) return read;
  read.found = true;
  read.end = i;
  if (!digits || number == "-" || number.empty()) number += '0';  // "." and "-." are zero
  if (!extraPoint && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) negative = text[j++] == u'-';
    std::uint32_t exponent = 0;
    std::size_t first = j;
    for (; j < text.size() && IsDigit(text[j]); ++j) exponent = exponent * 10 + (text[j] - u'0');
    read.end = j;
    if (j > first) {
      if (negative) exponent = 0u - exponent;
      number += "e" + std::to_string(static_cast<std::int32_t>(exponent));
    }
  }
  // from_chars leaves the value unset when it is beyond a double; strtod's answer there (a zero
  // or an infinity of the sign) is the same in every C library.
  if (morePoints && !fraction.empty()) {
    // parseFloat adds the fraction digit by digit in tenths, hundredths and so on, as the
    // player did (".1499999" is 0.14999990000000005), and then scales by the exponent.
    std::size_t e = number.find('e');
    std::string exponent = e == std::string::npos ? std::string() : number.substr(e + 1);
    number = number.substr(0, e);
    double whole = 0;
    std::from_chars(number.data() + (number[0] == '-'), number.data() + number.size(), whole);
    double scale = 1;
    for (char d : fraction) {
      scale /= 10;
      whole += (d - '0') * scale;
    }
    if (!exponent.empty()) whole *= std::pow(10.0, std::stod(exponent));
    read.value = number[0] == '-' ? -whole : whole;
    return read;
  }
  auto result = std::from_chars(number.data(), number.data() + number.size(), read.value);
  if (result.ec == std::errc::result_out_of_range) read.value = std::strtod(number.c_str(), nullptr);
  return read;
}

}  // namespace parlo::avm1

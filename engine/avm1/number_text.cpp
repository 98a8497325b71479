/*
 * Turns a double into decimal text in two steps: it rounds the decimal digits as a string, then
 * lays them out as plain digits or with an exponent. The sign is set aside before rounding and put
 * back afterwards, so ties round by magnitude.
 */
#include "engine/avm1/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace parlo::avm1 {

std::u16string NumberToString(double number) {
  if (std::isnan(number)) return u"NaN";
  if (std::isinf(number)) return number > 0 ? u"Infinity" : u"-Infinity";
  if (number == 0) return u"0";
  // The digits to 80 places (more than a double's tail can hide a tie behind), then rounded to
  // 15 with ties away from zero, as the original player rounded.
  char buf[120];
  auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(number), std::chars_format::scientific, 80).ptr;
  std::string text(buf, end);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, 14);
  // With the point at text[1], text[16] is the sixteenth significant digit and alone decides the
  // rounding. A carry runs left through the nines: 9.999999999999999 becomes all zeros, gains a
  // leading 1 and a higher exponent, and ends as "10".
  if (text[16] >= '5') {
    int i = 14;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  std::string out = number < 0 ? "-" : "";
  if (exponent >= -5 && (exponent < 15 || std::fabs(number) < 1e15)) {
    if (exponent < 0) {
      // For 0.00015 the exponent is -4, so three zeros go between the point and "15".
      out += "0." + std::string(-exponent - 1, '0') + digits;
    } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
      out += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return std::u16string(out.begin(), out.end());
}

}  // namespace parlo::avm1

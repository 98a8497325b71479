// Reads a decimal number at the start of a text, for ToNumber and parseFloat.
#pragma once
#include <cstddef>
#include <string_view>

namespace parlo::avm1 {

struct DecimalRead {
  bool found = false;   // a sign alone, or nothing, is no number
  std::size_t end = 0;  // the index after the last character taken
  double value = 0;
};

// Reads [+|-] digits [. digits] [(e|E) [+|-] digits] from `at`, where the digits before or after
// the point may be missing but not the point and both ("." is 0). An "e" and a sign without digits
// after them are taken as no exponent ("1e" and "1e+" are 1). The exponent is read modulo 2^32 as a signed
// number, as the original player did
// ("1e4294967297" is 10). With `morePoints` (parseFloat) a later point is skipped and the digits
// go on as fraction digits, but then no exponent is read ("1.2.3e5" is 1.23).
DecimalRead ReadDecimal(std::u16string_view text, std::size_t at, bool morePoints);

}  // namespace parlo::avm1

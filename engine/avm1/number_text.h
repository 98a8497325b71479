// NumberToString: a number as the original player wrote it: at most 15 significant digits,
// rounded with ties away from zero, no trailing zeros; plain digits when the rounded number's decimal
// exponent is from -5 to 14 (or the number itself is below 1e15 and only the rounding reached it), otherwise
// one digit, the other digits after a point, "e", a sign and the exponent without leading zeros
// ("1e+15", "1.5e-7"). -0 is "0"; "NaN", "Infinity", "-Infinity".
#pragma once
#include <string>

namespace parlo::avm1 {

std::u16string NumberToString(double number);

}  // namespace parlo::avm1

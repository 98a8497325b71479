// The conversions between primitive values, with the rules of each SWF version. They follow
// ECMA-262 where the original player did and its own rules where it did not:
//  - ToNumber of undefined and null is 0 before version 7 and NaN from 7.
//  - ToNumber of a string (StringToNumber) skips leading blanks (space, tab, CR, LF; no other
//    white space) and accepts no trailing ones; "Infinity" and "inf" are NaN. Version 4 reads the
//    longest number at the start and gives 0 when there is none; from version 5 the whole string
//    must be a number, or the answer is NaN ("" too). From version 6 a string that is exactly
//    "0x"/"0X" and hex digits, or a sign, "0" and octal digits, is that integer cut to 32 bits
//    and read as signed (the sign of an octal text applies after the cut); a leading blank turns
//    both forms off.
//  - ToBoolean of a string is false only for "" from version 7; before 7 the string goes through
//    ToNumber and is true when that is neither 0 nor NaN.
//  - ToString of undefined is "" before version 7 and "undefined" from 7; numbers are written by
//    NumberToString (number_text.h).
// An object is converted by the interpreter (valueOf, toString) before these are called; given an
// object they answer as for a plain object with Object.prototype's methods: NaN, true and
// "[object Object]".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/avm1/value.h"

namespace parlo::avm1 {

double StringToNumber(std::u16string_view text, int version);
double ToNumber(const Value& value, int version);
bool ToBoolean(const Value& value, int version);
std::u16string ToString(const Value& value, int version);

// ECMA-262 ToInt32 and ToUint32: the integer part modulo 2^32; NaN and the infinities give 0.
std::int32_t ToInt32(double number);
std::uint32_t ToUint32(double number);

// The blanks that number readers skip before a number.
bool IsNumberBlank(char16_t c);
// The value of a digit of any radix up to 36 (letters either case), or 99 for none.
int DigitValue(char16_t c);

}  // namespace parlo::avm1

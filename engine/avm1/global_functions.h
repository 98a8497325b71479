// The global functions that are pure: parseInt, parseFloat, isNaN, isFinite, escape, unescape.
// The interpreter converts their arguments (ToString, ToInt32 of the radix) and answers undefined
// when the text argument is missing; these take what is left.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/avm1/value.h"

namespace parlo::avm1 {

// Without a radix: a text beginning "0x"/"0X" is hex; a sign, "0" and a run of octal digits
// (ending at the end or at a non-digit) is octal; anything else decimal. With one outside 2..36,
// NaN. A "0x" at the very start is skipped whatever the radix (then the sign may follow it); a
// sign before "0x" gives NaN. Otherwise leading blanks and a sign are skipped and the digits of
// the radix read; none is NaN. Digits beyond 2^53 round as a double accumulating them does.
double ParseInt(std::u16string_view text, std::optional<std::int32_t> radix);

// Leading blanks, then the number ReadDecimal (decimal_reader.h) reads with later points
// skipped; NaN when there is none ("Infinity" is none).
double ParseFloat(std::u16string_view text);

bool IsNaN(const Value& value, int version);
bool IsFinite(const Value& value, int version);

// Letters and digits stay; every other character becomes %XX per byte, upper-case hex, of its
// UTF-8 form (before version 6, a unit below 0x100 is one byte, as the 8-bit strings were).
std::u16string Escape(std::u16string_view text, int version);

// "+" is a space and %XX a byte; the bytes and the other characters are read as UTF-8 from
// version 6 (an ill-formed sequence becomes U+FFFD) and as 8-bit characters before. A "%" whose
// next character is no hex digit is dropped with that character; one followed by a hex digit and
// then no second one is dropped with both; a "%" near the end is dropped with what follows.
std::u16string Unescape(std::u16string_view text, int version);

}  // namespace parlo::avm1

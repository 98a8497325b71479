// Conversions between the package's 8-bit texts and the runtime's UTF-16 text, and the UTF-16
// text of whole numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlo {

// Decodes UTF-8 the way the system's UTF-8 code page does: every ill-formed sequence (a maximal
// subpart of one) becomes U+FFFD, characters above U+FFFF become surrogate pairs. Decoding stops
// at the first zero byte. True when the input up to there was well-formed; either way `out` holds
// the decoded text, so callers that take texts as the system would may go on with it. An empty
// input succeeds and leaves `out` unchanged.
[[nodiscard]] bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);

// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The decimal digits of a whole number, with a minus sign when it is negative.
std::u16string DecimalText(std::int64_t n);

// The default-locale conversions: the process never changes its locale, so each byte maps to the
// code unit of the same value and back. Both stop at the first zero. A unit above 0xFF has no
// 8-bit form, so that text gives none.
std::u16string AnsiToUtf16(std::string_view bytes);
[[nodiscard]] std::optional<std::string> Utf16ToAnsi(std::u16string_view text);

}  // namespace parlo

// The small text operations every bridge, form and module piece uses. Every comparison is exact,
// code unit by code unit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlo::TextTools {

// Left-to-right, non-overlapping; replaced text is not scanned again. An empty search text changes
// nothing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement);
void ReplaceAllInPlace(std::u16string& text, std::u16string_view search, std::u16string_view replacement);

// Empty pieces are kept; an empty text gives one empty piece; an empty separator gives the whole
// text as one piece.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separator);
std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view separator);

// Both act only when the first and the last character are quotes; the empty text stays empty.
std::u16string Unquote(std::u16string_view text);
std::u16string Quote(std::u16string_view text);

// "[" quoted elements joined by "," "]"; quotes inside an element become "@q@". Empty: "[]".
std::u16string ToArrayText(std::u16string_view text, std::u16string_view separator);

// Signed base-10: leading white space and a sign accepted, reading stops at the first non-digit,
// no digits give 0, out-of-range values saturate at the 32-bit limits.
std::int32_t ReadInteger(std::u16string_view text);

}  // namespace parlo::TextTools

/*
 * Searches, replaces, splits, joins and quotes UTF-16 text, and reads integers from it. The
 * functions share no state; they take views and return new strings, apart from the in-place
 * replacement. That replacement is the base of ReplaceAll, which Quote and ToArrayText use for
 * escaping.
 */
#include "bridge/text_tools.h"

#include <limits>

namespace parlo::TextTools {
namespace {

constexpr char16_t kQuote = u'"';
constexpr std::u16string_view kQuoteEscape = u"@q@";

// A single quote character passes, being both front and back, so a caller that strips two
// characters must check the length first.
bool IsQuoted(std::u16string_view text) {
  return !text.empty() && text.front() == kQuote && text.back() == kQuote;
}

// The range covers tab, line feed, vertical tab, form feed and carriage return.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

void ReplaceAllInPlace(std::u16string& text, std::u16string_view search, std::u16string_view replacement) {
  // An empty search text matches at every position without moving `from`, so the loop below would
  // not end.
  if (search.empty()) return;
  std::size_t at = text.find(search);
  if (at == std::u16string::npos) return;
  // The result grows in its own buffer and `text` changes only at the end, so search and
  // replacement may themselves be views into it.
  std::u16string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (; at != std::u16string::npos; at = text.find(search, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + search.size();
  }
  out.append(text, from);
  text = std::move(out);
}

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement) {
  std::u16string out(text);
  ReplaceAllInPlace(out, search, replacement);
  return out;
}

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separator) {
  std::vector<std::u16string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
       at = text.find(separator, from)) {
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  // The rest is added even when empty, so n separators give n + 1 pieces: "a,,b," gives four.
  pieces.emplace_back(text.substr(from));
  return pieces;
}

std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view separator) {
  std::u16string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

std::u16string Unquote(std::u16string_view text) {
  if (!IsQuoted(text)) return std::u16string(text);
  // A lone quote is both first and last character: nothing is left.
  return text.size() < 2 ? std::u16string() : std::u16string(text.substr(1, text.size() - 2));
}

std::u16string Quote(std::u16string_view text) {
  if (!IsQuoted(text)) return std::u16string(text);
  return ReplaceAll(text, u"\"", kQuoteEscape);
}

std::u16string ToArrayText(std::u16string_view text, std::u16string_view separator) {
  if (text.empty()) return u"[]";
  std::u16string out = u"[";
  bool first = true;
  // Split returns strings of its own, so the unquoted temporary may end before the loop body runs.
  for (const auto& piece : Split(Unquote(text), separator)) {
    if (!first) out.push_back(u',');
    first = false;
    out.push_back(kQuote);
    out.append(ReplaceAll(piece, u"\"", kQuoteEscape));
    out.push_back(kQuote);
  }
  out.push_back(u']');
  return out;
}

std::int32_t ReadInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // One above the largest value, 2147483648, which is the magnitude of the smallest. A negative
  // number can therefore use the limit as it is, while a positive one that reaches it is cut to
  // 2147483647.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping at each digit keeps the product below ten times the limit plus nine, well within 64
    // bits.
    if (value > kLimit) value = kLimit;  // saturates; the rest of the digits change nothing
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return value >= kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

}  // namespace parlo::TextTools

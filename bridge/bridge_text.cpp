/*
 * Turns the movie's escaped argument text into an argument list, and command results into text the
 * movie can read back. Both directions depend on the order of their replacement steps, because the
 * output of one step can look like the input of the next.
 */
#include "bridge/bridge_text.h"

#include <cstdio>

#include "bridge/text_tools.h"

namespace parlo::bridge_text {
namespace {

using TextTools::ReplaceAllInPlace;

struct Replacement {
  std::u16string_view from, to;
};

// Order matters: the longer quote/comma escapes must go before "@c@" and "@q@".
constexpr Replacement kArgumentEscapes[] = {
    {u"&apos;", u"'"},
    {u"@co@", u","},
    {u"@dq@", u"\""},
    {u"@q@c@q@", u"\"c\""},
    {u"@c@q@c@", u"\",\""},
    {u"@c@", u","},
    {u"@q@", u"\""},
    // Entities last, and "@amp@" after them, so "@amp@lt;" stays "&lt;".
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"@amp@", u"&"},
};

}  // namespace

std::vector<std::u16string> ParseArguments(std::u16string_view argumentText) {
  std::size_t at = argumentText.find(kEscapedArgumentMarker);
  std::size_t skip = kEscapedArgumentMarker.size();
  if (at == std::u16string_view::npos) {
    at = argumentText.find(kArgumentMarker);
    skip = kArgumentMarker.size();
  }
  if (at == std::u16string_view::npos) return {};
  std::u16string rest(argumentText.substr(at + skip));
  // Entity quotes are removed outright; only the "@" escapes in the table above put quotes into an
  // argument.
  ReplaceAllInPlace(rest, u"&quot;", u"");
  auto pieces = TextTools::Split(rest, u",");
  // Decoding after the split keeps an escaped comma inside its argument: "a@c@b,c" gives "a,b" and
  // "c".
  for (auto& piece : pieces) {
    for (const auto& r : kArgumentEscapes) ReplaceAllInPlace(piece, r.from, r.to);
  }
  return pieces;
}

std::u16string EncodeResult(std::u16string_view result, bool doubleBackslashes) {
  std::u16string text(result);
  if (!text.empty()) {
    // The outer quotes become entities first, so that "@q@" is used for inner ones only. Text that
    // opens with "[" or closes with "]" skips the "@q@" step, and its inner quotes become entities
    // further down.
    if (text.front() == u'"') text.replace(0, 1, u"&quot;");
    if (text.back() == u'"') text.replace(text.size() - 1, 1, u"&quot;");
    if (text.front() != u'[' && text.back() != u']') ReplaceAllInPlace(text, u"\"", u"@q@");
  }
  ReplaceAllInPlace(text, u"<", u"&lt;");
  ReplaceAllInPlace(text, u">", u"&gt;");
  ReplaceAllInPlace(text, u"\"", u"&quot;");
  if (doubleBackslashes) ReplaceAllInPlace(text, u"\\", u"\\\\");
  return text;
}

std::u16string FormatFormId(int id) {
  char digits[16];
  // 7 gives "000007"; a sign comes on top of the six digits, so -7 gives "-000007".
  const int n = std::snprintf(digits, sizeof digits, "%.6d", id);
  return std::u16string(digits, digits + n);
}

}  // namespace parlo::bridge_text

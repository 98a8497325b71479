// The HTML subset edit texts read and write: p, li, br, b, i, u, font (face, size, color,
// letterSpacing, kerning), a (href, target), textformat (margins, indent, blockIndent, leading,
// tabStops) and span; the entities lt, gt, amp, quot, apos, nbsp and numeric ones. Unknown tags
// are skipped with their markup, never with their text.
#pragma once
#include <string>
#include <string_view>

#include "engine/text/styled_text.h"

namespace parlo::text {

struct HtmlOptions {
  bool multiline = false;      // paragraphs and line breaks end in '\r' only in multiline fields
  bool condenseWhite = false;  // runs of white space are one space, line breaks in the source none
  // Movies before version 8: text of white space alone between tags is dropped, and FONT's
  // kerning is not read. From version 8 condensed white space does not begin a line.
  bool dropBlankText = false;
  bool readsKerning = true;
  bool trimLineStart = false;
};
// The rules of a movie of `version`.
HtmlOptions HtmlOptionsFor(int version, bool multiline, bool condenseWhite);

// Reads `html` into styled text whose characters start from `base`.
StyledText ParseHtml(std::u16string_view html, const TextFormat& base, const HtmlOptions& options);
// The markup the original wrote for styled text: a P (or LI) per paragraph inside a TEXTFORMAT
// when its paragraph attributes are not the defaults, a FONT with every font attribute, and
// nested FONT, A, B, I and U for the runs that differ; with `breakFormats` (version 8 on) also
// the format of a paragraph's break where it differs from the text before it.
std::u16string WriteHtml(const StyledText& text, bool breakFormats = true);

}  // namespace parlo::text

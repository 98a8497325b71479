/*
 * Merges, compares and narrows text formats whose attributes may each be unset. Apply and Common
 * hand EachField a small function that it runs on each pair of matching attributes, changing the
 * first of the pair.
 */
#include "engine/text/format.h"

namespace parlo::text {

namespace {

// Every field of TextFormat, in one list so that the three operations below cannot miss one.
template <class F>
void EachField(F&& f, TextFormat& a, const TextFormat& b) {
  f(a.font, b.font);
  f(a.size, b.size);
  f(a.color, b.color);
  f(a.bold, b.bold);
  f(a.italic, b.italic);
  f(a.underline, b.underline);
  f(a.url, b.url);
  f(a.target, b.target);
  f(a.letterSpacing, b.letterSpacing);
  f(a.kerning, b.kerning);
  f(a.align, b.align);
  f(a.leftMargin, b.leftMargin);
  f(a.rightMargin, b.rightMargin);
  f(a.indent, b.indent);
  f(a.blockIndent, b.blockIndent);
  f(a.leading, b.leading);
  f(a.bullet, b.bullet);
  f(a.tabStops, b.tabStops);
}

}  // namespace

void TextFormat::Apply(const TextFormat& other) {
  EachField(
      [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
      },
      *this, other);
}

TextFormat TextFormat::Common(const TextFormat& other) const {
  TextFormat out = *this;
  EachField(
      [](auto& mine, const auto& theirs) {
        // An attribute set on one side only also counts as different: sizes 12 and 14, or 12 and
        // unset, both leave the size unset.
        if (mine != theirs) mine.reset();
      },
      out, other);
  return out;
}

// Lists its attributes by hand, apart from EachField, so a new paragraph attribute has to be added
// in both places.
TextFormat TextFormat::ParagraphPart() const {
  TextFormat p;
  p.align = align;
  p.leftMargin = leftMargin;
  p.rightMargin = rightMargin;
  p.indent = indent;
  p.blockIndent = blockIndent;
  p.leading = leading;
  p.bullet = bullet;
  p.tabStops = tabStops;
  return p;
}

TextFormat DefaultFormat() {
  TextFormat f;
  f.font = u"Times New Roman";
  f.size = 12;
  f.color = 0;
  f.bold = f.italic = f.underline = false;
  // Set to empty rather than left unset, so applying this format also removes a link.
  f.url = f.target = u"";
  f.letterSpacing = 0;
  f.kerning = false;
  f.align = Align::Left;
  f.leftMargin = f.rightMargin = f.indent = f.blockIndent = f.leading = 0;
  f.bullet = false;
  f.tabStops = std::vector<double>{};
  return f;
}

}  // namespace parlo::text

/*
 * Tests the run bookkeeping of StyledText and the field built on it: wrapping against hand-counted
 * cells, line break conversion, the filter on typed characters and automatic sizing. Field bounds
 * are in twentieths of a pixel, ordered xMin, xMax, yMin, yMax, while layout results are in
 * pixels, hence the factors of 20.
 */
#include "engine/text/field.h"

#include <gtest/gtest.h>

namespace parlo::text {
namespace {

TEST(StyledText, ReplaceAndFormatKeepRunsInStep) {
  TextFormat plain = DefaultFormat(), bold = plain;
  bold.bold = true;
  StyledText t;
  t.Append(u"hello world", plain);
  TextFormat b;
  b.bold = true;
  t.SetFormat(6, 11, b);
  EXPECT_EQ(t.Runs().size(), 2u);
  EXPECT_EQ(t.FormatOf(6, 11, plain), bold);
  EXPECT_FALSE(t.FormatOf(0, 11, plain).bold.has_value());  // mixed: left out
  // One character becomes two, so the bold run now starts at 7 instead of 6.
  t.Replace(5, 6, u"__", plain);
  EXPECT_EQ(t.Text(), u"hello__world");
  EXPECT_EQ(t.FormatAt(7, plain), bold);
  EXPECT_EQ(t.FormatAt(6, plain), plain);
  t.Replace(0, 12, u"", plain);
  EXPECT_TRUE(t.Runs().empty());
}

TEST(StyledText, ParagraphAttributesCoverTheWholeParagraph) {
  StyledText t;
  t.Append(u"ab\rcd\ref", DefaultFormat());
  TextFormat right;
  right.align = Align::Right;
  t.SetFormat(4, 5, right);  // inside "cd"
  EXPECT_EQ(t.FormatAt(0, {}).align, Align::Left);
  EXPECT_EQ(t.FormatAt(3, {}).align, Align::Right);
  EXPECT_EQ(t.FormatAt(5, {}).align, Align::Right);  // its break
  EXPECT_EQ(t.FormatAt(6, {}).align, Align::Left);
}

TEST(Field, WrapsAtSpacesAndInsideLongWords) {
  Field f;
  f.multiline = f.wordWrap = true;
  f.newFormat.font = u"_typewriter";  // every character one width: 1229/2048 em
  f.newFormat.size = 10;
  double cell = 1229 / 2048.0 * 10;
  // Four pixels go to the gutter on both sides; the spare half pixel keeps the cut to a whole
  // number of units from costing the fifth cell.
  f.bounds = {0, int32_t((cell * 5 + 4.5) * 20), 0, 2000};
  f.SetText(u"abc de fghijkl\nx");
  Layout l = f.LayOut(nullptr);
  std::vector<std::u16string> lines;
  for (const Line& line : l.lines) lines.push_back(f.Text().substr(line.begin, line.end - line.begin));
  // "de fgh" overflows at 'h' and goes back to after the space; "fghijkl" has no space to go back
  // to, so it splits after five cells.
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"abc ", u"de ", u"fghij", u"kl\r", u"x"}));
  EXPECT_NEAR(l.textWidth, cell * 5, 1e-9);
  const Line& last = l.lines.back();
  EXPECT_NEAR(l.textHeight, last.top + last.ascent + last.descent, 1e-9);
  EXPECT_EQ(f.MaxScroll(nullptr), 1);
  f.bounds.yMax = 20 * 40;
  EXPECT_GT(f.MaxScroll(nullptr), 1);
}

TEST(Field, TextBreaksAndWhatTypingAdmits) {
  Field f;
  f.SetText(u"a\r\nb\nc");
  EXPECT_EQ(f.Text(), u"a\rb\rc");
  f.restrict = u"a-z^q";
  f.maxChars = 7;
  EXPECT_EQ(f.Admit(u"xQq1yz"), u"xy");  // two left: x and y, q excluded, Q and 1 not included
  // With nothing before the '^', all characters are admitted except those listed after it.
  f.restrict = u"^0-9";
  f.maxChars.reset();
  EXPECT_EQ(f.Admit(u"a1b2"), u"ab");
  // The filter itself is \^- : the backslash makes '^' an ordinary character, and the final '-'
  // has no range to form.
  f.restrict = u"\\^-";
  EXPECT_EQ(f.Admit(u"a^-"), u"^-");
}

TEST(Field, AutoSizeKeepsTheAnchoredEdge) {
  Field f;
  f.bounds = {1000, 3000, 0, 400};
  f.SetText(u"wide enough text");
  f.autoSize = AutoSize::Right;
  f.FitToText(nullptr);
  EXPECT_EQ(f.bounds.xMax, 3000);
  double width = f.WidthPx();
  EXPECT_NEAR(width, f.TextWidth(nullptr) + 4, 0.1);
  f.autoSize = AutoSize::Center;
  f.SetText(u"x");
  f.FitToText(nullptr);
  // The right-anchored fit left a box of width * 20 units ending at 3000, so its middle, which has
  // to stay, is width * 10 before that.
  EXPECT_NEAR((f.bounds.xMin + f.bounds.xMax) / 2.0, 3000 - width * 10, 1);
}

}  // namespace
}  // namespace parlo::text

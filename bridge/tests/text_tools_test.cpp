/*
 * Checks the text operations against tables of inputs and exact results. The tables concentrate on
 * the edges: empty texts, empty separators, overlapping matches, lone quotes and numbers beyond 32
 * bits. Split and Join are checked as a pair, since joining the pieces must give the first text
 * back.
 */
#include "bridge/text_tools.h"

#include <gtest/gtest.h>

#include <limits>

namespace parlo {
namespace {

using Pieces = std::vector<std::u16string>;

TEST(TextTools, ReplaceAllScansLeftToRightWithoutOverlapOrRescan) {
  struct Case {
    std::u16string text, search, replacement, expected;
  } cases[] = {
      {u"aaa", u"aa", u"b", u"ba"},            // the second occurrence would overlap the first
      {u"abab", u"ab", u"abab", u"abababab"},  // replaced text is not scanned again
      {u"x\\y\\", u"\\", u"\\\\", u"x\\\\y\\\\"},
      {u"none", u"z", u"y", u"none"},
      {u"", u"a", u"b", u""},
      {u"keep", u"", u"x", u"keep"},  // an empty search text changes nothing
  };
  // For "aaa" the match at 0 moves the scan to index 2, where the single "a" left over is copied,
  // giving "ba".
  for (const auto& c : cases) EXPECT_EQ(TextTools::ReplaceAll(c.text, c.search, c.replacement), c.expected);
}

TEST(TextTools, SplitKeepsEmptyPiecesAndJoinUndoesIt) {
  struct Case {
    std::u16string text, separator;
    Pieces expected;
  } cases[] = {
      {u"a,,b,", u",", {u"a", u"", u"b", u""}},
      {u"", u",", {u""}},
      {u"a@{}@b", u"@{}@", {u"a", u"b"}},
      {u"a,b", u"", {u"a,b"}},  // an empty separator gives the whole text
      {u"{}{}", u"{}", {u"", u"", u""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextTools::Split(c.text, c.separator), c.expected);
    if (!c.separator.empty()) {
      EXPECT_EQ(TextTools::Join(c.expected, c.separator), c.text);
    }
  }
  // No pieces and one empty piece both join to the empty text, so Join cannot tell them apart;
  // Split gives the second form.
  EXPECT_EQ(TextTools::Join({}, u","), u"");
}

// Quote escapes the enclosing quotes along with the inner ones, while Unquote drops just the outer
// two and leaves inner quotes as they are.
TEST(TextTools, QuoteAndUnquoteActOnlyOnTextsEnclosedInQuotes) {
  struct Case {
    std::u16string text, quoted, unquoted;
  } cases[] = {
      {u"\"a\"", u"@q@a@q@", u"a"},
      {u"a\"", u"a\"", u"a\""},  // ends with a quote only
      {u"\"a", u"\"a", u"\"a"},
      {u"\"a\"b\"", u"@q@a@q@b@q@", u"a\"b"},
      {u"\"", u"@q@", u""},  // a lone quote is both first and last character
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextTools::Quote(c.text), c.quoted);
    EXPECT_EQ(TextTools::Unquote(c.text), c.unquoted);
  }
}

TEST(TextTools, ToArrayText) {
  EXPECT_EQ(TextTools::ToArrayText(u"a|b", u"|"), u"[\"a\",\"b\"]");
  // The empty text is a case of its own: splitting it would give one empty piece and so [""].
  EXPECT_EQ(TextTools::ToArrayText(u"", u"|"), u"[]");
  EXPECT_EQ(TextTools::ToArrayText(u"\"x|y\"", u"|"), u"[\"x\",\"y\"]");  // unquoted first
  EXPECT_EQ(TextTools::ToArrayText(u"a\"b|", u"|"), u"[\"a@q@b\",\"\"]");
}

// Blanks are skipped before the sign but not after it, so "- 5" has no digits to read and gives 0.
// The exact limits are listed beside values far beyond them, to catch a clamp that is off by one.
TEST(TextTools, ReadIntegerLikeTheRuntimeReadsMovieNumbers) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::u16string text;
    std::int32_t expected;
  } cases[] = {
      {u"000001", 1},
      {u"  -42x", -42},
      {u"\t+7", 7},
      {u"abc", 0},
      {u"", 0},
      {u"- 5", 0},
      {u"99999999999", kMax},
      {u"-2147483648", kMin},
      {u"-99999999999", kMin},
      {u"2147483647", kMax},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextTools::ReadInteger(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

}  // namespace
}  // namespace parlo

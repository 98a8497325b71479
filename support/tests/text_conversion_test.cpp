/*
 * Checks the conversions between UTF-8, UTF-16 and single-byte text, and the writing of whole
 * numbers. Malformed UTF-8 or UTF-16 still yields text, with U+FFFD in place of the bad parts, and
 * the UTF-8 decoder also returns whether the input was well formed. Converting to single bytes is
 * stricter and gives no value when a character does not fit.
 */
#include "support/text_conversion.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

struct Utf8Case {
  const char* name;
  std::string input;
  std::u16string expected;
  bool wellFormed;
};

class Utf8ToUtf16Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Cases, DecodesLikeTheSystemCodePageAndSaysWhetherItHadTo) {
  // Filled beforehand to show that the decoded text replaces the old content instead of being
  // added to it.
  std::u16string out = u"unchanged";
  EXPECT_EQ(Utf8ToUtf16(GetParam().input, out), GetParam().wellFormed);
  EXPECT_EQ(out, GetParam().expected);
}

// The malformed rows fix how many replacements appear. A sequence cut short counts once, so E2 82
// before 'z' gives one. Where the second byte is not allowed after the lead, as in E0 80 AF, ED A0
// 80 or F4 90 80 80, each byte gets its own. The stops_at_zero row passes its length of 4
// explicitly to get past the embedded zero, and it still counts as well formed because the bad
// byte behind the zero is never examined.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Cases,
    ::testing::Values(Utf8Case{"ascii", "form", u"form", true},
                      Utf8Case{"two_byte", "caf\xc3\xa9", u"caf\u00e9", true},
                      Utf8Case{"three_byte", "\xe2\x82\xac", u"\u20ac", true},
                      Utf8Case{"four_byte_pair", "\xf0\x9f\x98\x80", u"\U0001F600", true},
                      Utf8Case{"stops_at_zero", std::string("ab\0\xff", 4), u"ab", true},
                      Utf8Case{"encoded_replacement_is_well_formed", "\xef\xbf\xbd", u"\ufffd", true},
                      Utf8Case{"lone_continuation", "a\x80z", u"a\ufffdz", false},
                      Utf8Case{"truncated_three_byte_is_one_replacement", "\xe2\x82z", u"\ufffdz", false},
                      Utf8Case{"overlong_two_byte", "\xc0\xaf", u"\ufffd\ufffd", false},
                      Utf8Case{"overlong_three_byte", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd", false},
                      Utf8Case{"encoded_surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd", false},
                      Utf8Case{"above_max", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd", false},
                      Utf8Case{"invalid_lead", "\xff", u"\ufffd", false},
                      Utf8Case{"ill_formed_after_good", "\xc3\xa9\xc3", u"\u00e9\ufffd", false},
                      Utf8Case{"truncated_at_end", "ok\xf0\x9f\x98", u"ok\ufffd", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty input is the exception to the replacing seen above: the output keeps its old text, so a
// caller reusing a string must clear it first.
TEST(Utf8ToUtf16, EmptyInputSucceedsAndLeavesOutputAlone) {
  std::u16string out = u"kept";
  EXPECT_TRUE(Utf8ToUtf16("", out));
  EXPECT_EQ(out, u"kept");
}

// The first and last code point of each encoded length, on both sides of the surrogate range,
// and the pairs at both ends of the supplementary planes.
struct BoundaryCase {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

class EncodingBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

// Running both directions on the same row means an error in one cannot be hidden by a matching
// error in the other.
TEST_P(EncodingBoundaries, EncodeAndDecodeToEachOther) {
  const auto& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  std::u16string back;
  EXPECT_TRUE(Utf8ToUtf16(c.utf8, back));
  EXPECT_EQ(back, c.utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodingBoundaries,
    ::testing::Values(
        BoundaryCase{"u0001", u"\u0001", "\x01"}, BoundaryCase{"u007f", u"\u007f", "\x7f"},
        BoundaryCase{"u0080", u"\u0080", "\xc2\x80"}, BoundaryCase{"u07ff", u"\u07ff", "\xdf\xbf"},
        BoundaryCase{"u0800", u"\u0800", "\xe0\xa0\x80"}, BoundaryCase{"ud7ff", u"\ud7ff", "\xed\x9f\xbf"},
        BoundaryCase{"ue000", u"\ue000", "\xee\x80\x80"}, BoundaryCase{"uffff", u"\uffff", "\xef\xbf\xbf"},
        BoundaryCase{"u10000", u"\U00010000", "\xf0\x90\x80\x80"},
        BoundaryCase{"u10ffff", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        BoundaryCase{"mixed", u"a\u0080\u0800\U00010000z", "a\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80z"}),
    [](const auto& info) { return std::string(info.param.name); });

// A surrogate that is not half of a pair in order becomes U+FFFD; its neighbours are kept.
TEST(Utf16ToUtf8, ReplacesEachSurrogateOutsideAPair) {
  // U+FFFD in UTF-8.
  const std::string r = "\xef\xbf\xbd";
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {std::u16string{0xD800}, r},
      {std::u16string{0xDFFF}, r},
      {std::u16string{u'a', 0xDBFF}, "a" + r},
      {std::u16string{0xD800, u'A'}, r + "A"},
      {std::u16string{0xDC00, 0xD800}, r + r},
      {std::u16string{0xD800, 0xD800, 0xDC00}, r + "\xf0\x90\x80\x80"},
      {std::u16string{0xDBFF, 0xDFFF, 0xDC00}, "\xf4\x8f\xbf\xbf" + r},
  };
  // In D800 D800 DC00 the first unit stands alone and the second pairs up to give U+10000, so a
  // failed pairing must not swallow the unit after it.
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.text), c.utf8) << ::testing::PrintToString(c.text);
}

TEST(DecimalText, WritesWholeNumbersInFull) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(1280), u"1280");
  EXPECT_EQ(DecimalText(-7), u"-7");
  // The smallest value has no positive counterpart in 64 bits, so simply negating it would
  // overflow.
  EXPECT_EQ(DecimalText(INT64_MIN), u"-9223372036854775808");
}

TEST(AnsiConversion, MapsEachByteToTheSameCodeUnitAndBack) {
  EXPECT_EQ(AnsiToUtf16("A\xe9\xff"), (std::u16string{u'A', 0xE9, 0xFF}));
  EXPECT_EQ(Utf16ToAnsi(std::u16string{u'A', 0xE9, 0xFF}), std::string("A\xe9\xff"));
  // U+20AC is above 0xFF and has no single byte, so the whole conversion gives no value instead of
  // a substitute character.
  EXPECT_EQ(Utf16ToAnsi(u"\u20ac"), std::nullopt);
}

}  // namespace
}  // namespace parlo

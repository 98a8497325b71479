#include "support/text_conversion.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

struct Utf8Case {
  const char* name;
  std::string input;
  std::u16string expected;
};

class Utf8ToUtf16Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Cases, DecodesLikeTheSystemCodePage) {
  std::u16string out = u"unchanged";
  ASSERT_TRUE(Utf8ToUtf16(GetParam().input, out));
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Cases,
    ::testing::Values(
        Utf8Case{"ascii", "form", u"form"}, Utf8Case{"two_byte", "caf\xc3\xa9", u"caf\u00e9"},
        Utf8Case{"three_byte", "\xe2\x82\xac", u"\u20ac"},
        Utf8Case{"four_byte_pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
        Utf8Case{"stops_at_zero", std::string("ab\0cd", 5), u"ab"},
        Utf8Case{"lone_continuation", "a\x80z", u"a\ufffdz"},
        Utf8Case{"truncated_three_byte_is_one_replacement", "\xe2\x82z", u"\ufffdz"},
        Utf8Case{"overlong_two_byte", "\xc0\xaf", u"\ufffd\ufffd"},
        Utf8Case{"overlong_three_byte", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
        Utf8Case{"encoded_surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        Utf8Case{"above_max", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
        Utf8Case{"invalid_lead", "\xff", u"\ufffd"},
        Utf8Case{"truncated_at_end", "ok\xf0\x9f\x98", u"ok\ufffd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8ToUtf16, EmptyInputSucceedsAndLeavesOutputAlone) {
  std::u16string out = u"kept";
  EXPECT_TRUE(Utf8ToUtf16("", out));
  EXPECT_EQ(out, u"kept");
}

TEST(Utf16ToUtf8, RoundTripsAndReplacesUnpairedSurrogates) {
  const std::u16string text = u"caf\u00e9 \u20ac \U0001F600";
  std::u16string back;
  ASSERT_TRUE(Utf8ToUtf16(Utf16ToUtf8(text), back));
  EXPECT_EQ(back, text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(AnsiConversion, MapsEachByteToTheSameCodeUnitAndBack) {
  EXPECT_EQ(AnsiToUtf16("A\xe9\xff"), (std::u16string{u'A', 0xE9, 0xFF}));
  EXPECT_EQ(Utf16ToAnsi(std::u16string{u'A', 0xE9, 0xFF}), std::string("A\xe9\xff"));
  EXPECT_EQ(Utf16ToAnsi(u"\u20ac"), std::nullopt);
}

}  // namespace
}  // namespace parlo

// The XML texts of ExternalInterface requests, replies and return values.
#include "player/external_value.h"

#include <gtest/gtest.h>

namespace parlo::player {
namespace {

using K = ExternalValue::Kind;

// Only the kind and the number are set and the other fields keep their defaults. Comparing a whole
// parsed value with this one therefore also checks that the reader left those fields alone.
ExternalValue Num(double n) {
  ExternalValue v;
  v.kind = K::Number;
  v.number = n;
  return v;
}
ExternalValue Bool(bool b) {
  ExternalValue v;
  v.kind = K::Boolean;
  v.boolean = b;
  return v;
}

// The encoded text is compared only as far as the opening object tag. The nested object, the array
// inside it and the final empty string are covered by the round trip, which compares whole values.
TEST(ExternalValue, RequestsRoundTripEveryKind) {
  ExternalValue nul;
  nul.kind = K::Null;
  ExternalValue arr;
  arr.kind = K::Array;
  // Array elements use the same name and value pairs as object members, with the index written as
  // text: "0", then "1".
  arr.members = {{u"0", ExternalValue::String(u"x")}, {u"1", Num(2)}};
  ExternalValue obj;
  obj.kind = K::Object;
  // The quote in the member name has to survive being written into an XML attribute, not just into
  // element text.
  obj.members = {{u"k\"ey", arr}, {u"n", nul}};
  std::vector<ExternalValue> args = {ExternalValue::String(u"a<b>&\"c'"),
                                     Num(-1.5),
                                     Num(3),
                                     Bool(true),
                                     Bool(false),
                                     nul,
                                     ExternalValue(),
                                     obj,
                                     ExternalValue::String(u"")};
  std::u16string text = EncodeInvoke(u"qov.Application.getEnvVar", args);
  EXPECT_TRUE(
      text.starts_with(u"<invoke name=\"qov.Application.getEnvVar\" returntype=\"xml\"><arguments>"
                       u"<string>a&lt;b&gt;&amp;&quot;c&apos;</string><number>-1.5</number><number>3</number>"
                       u"<true/><false/><null/><undefined/><object>"));
  auto back = ParseInvoke(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, u"qov.Application.getEnvVar");
  EXPECT_EQ(back->arguments, args);
}

// Numbers keep the 15 significant digits a double holds for certain, and read back as written.
TEST(ExternalValue, NumbersKeepAllTheirDigits) {
  const struct {
    double number;
    std::u16string text;
  } cases[] = {{1234567.25, u"<number>1234567.25</number>"},
               {-0.000125, u"<number>-0.000125</number>"},
               {123456789012345.0, u"<number>123456789012345</number>"},
               {0.1, u"<number>0.1</number>"},
               {1.5e-7, u"<number>1.5e-7</number>"},
               {1e21, u"<number>1e+21</number>"}};
  // 1234567.25 would lose its fraction at six significant digits. The last two rows fix the
  // exponent form: no padding zero in e-7, and a plus sign in e+21.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeValue(Num(c.number)), c.text) << c.number;
    EXPECT_EQ(ParseValue(c.text), Num(c.number)) << c.number;
  }
}

// A "<" that opens no known tag has to count as text, so the string runs on to its own closing
// tag.
TEST(ExternalValue, ReadsTheRuntimesUnescapedTexts) {
  // Event requests carry no returntype and markers such as "<{z}>" raw inside a string.
  auto req = ParseInvoke(
      u"<invoke "
      u"name=\"QOVAS3EVENTCALLBACK\"><arguments><string>onX!}}v{}!status<{z}>true</string></arguments></"
      u"invoke>");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->name, u"QOVAS3EVENTCALLBACK");
  ASSERT_EQ(req->arguments.size(), 1u);
  EXPECT_EQ(req->arguments[0].text, u"onX!}}v{}!status<{z}>true");

  // Entities are decoded once. "&amp;lt;" gives the text "&lt;"; a second pass would turn it into
  // "<".
  auto answer = ParseValue(u"<string>&lt;x&gt; @q@ &amp;lt;</string>");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, u"<x> @q@ &lt;");
  EXPECT_EQ(ParseValue(u"<string/>")->kind, K::String);
  EXPECT_EQ(ParseInvoke(u"<invoke name=\"f\" returntype=\"xml\"><arguments/></invoke>")->arguments.size(),
            0u);
}

// U+0131 has the low byte 0x31, the digit 1, so a reader that narrowed its characters to bytes
// would accept that number.
TEST(ExternalValue, RefusesMalformedTexts) {
  for (std::u16string_view text :
       {u"", u"<string>open", u"<number>12px</number>", u"<number></number>", u"<number>\u0131</number>",
        u"<string>a</string>junk", u"<array><property id=\"0\"><true/></array>", u"plain"})
    EXPECT_FALSE(ParseValue(text)) << std::string(text.begin(), text.end());
  for (std::u16string_view text :
       {u"<invoke name=\"\"><arguments></arguments></invoke>",
        u"<invoke name=\"f\"><arguments><string>x</string></invoke>", u"<call name=\"f\"></call>",
        u"<invoke name=\"f\"><arguments></arguments>"})
    EXPECT_FALSE(ParseInvoke(text)) << std::string(text.begin(), text.end());
  // The hundred arrays are opened and never closed, so the refusal has to come back out of however
  // deep the reader went.
  std::u16string deep;
  for (int i = 0; i < 100; ++i) deep += u"<array><property id=\"0\">";
  EXPECT_FALSE(ParseValue(deep));
}

}  // namespace
}  // namespace parlo::player

#include "bridge/bridge_text.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

using Args = std::vector<std::u16string>;
using bridge_text::EncodeResult;
using bridge_text::ParseArguments;

TEST(ParseArguments, DecodesTheMovieSideEscapes) {
  struct Case {
    std::u16string text;
    Args expected;
  } cases[] = {
      {u"x<{parlo}>a,b", {u"a", u"b"}},
      {u"<{parlo}>", {u""}},
      {u"a,b", {}},
      {u"&lt;{parlo}&gt;1,@q@hi@q@", {u"1", u"\"hi\""}},
      {u"<{parlo}>a@co@b,,c", {u"a,b", u"", u"c"}},
      {u"<{parlo}>@amp@lt;", {u"&lt;"}},  // "@amp@" runs after the entity step
      {u"<{parlo}>&lt;b&gt;", {u"<b>"}},
      {u"<{parlo}>it&apos;s,@dq@x@dq@", {u"it's", u"\"x\""}},
      {u"<{parlo}>@q@c@q@,@c@q@c@,@c@", {u"\"c\"", u"\",\"", u","}},
      {u"<{parlo}>&quot;a&quot;,b\"c", {u"a", u"b\"c"}},  // entity quotes dropped, bare ones kept
      // The escaped marker is looked for first, even when the plain one comes earlier.
      {u"<{parlo}>p&lt;{parlo}&gt;q", {u"q"}},
      {u"&lt;{parlo}&gt;", {u""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseArguments(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(EncodeResult, EscapesForTheAnswerText) {
  struct Case {
    std::u16string result;
    bool doubleBackslashes;
    std::u16string expected;
  } cases[] = {
      {u"\"ok\"", false, u"&quot;ok&quot;"},
      {u"[\"a\",\"b\"]", false, u"[&quot;a&quot;,&quot;b&quot;]"},
      {u"a\"b", false, u"a@q@b"},
      {u"1<2", false, u"1&lt;2"},
      {u"C:\\x", true, u"C:\\\\x"},
      {u"C:\\x", false, u"C:\\x"},
      {u"[a\"b", false, u"[a&quot;b"},  // only one bracket keeps the inner quotes as entities
      {u"\"", false, u"&quot;"},
      {u"", true, u""},
      {u"<a & b>", false, u"&lt;a & b&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeResult(c.result, c.doubleBackslashes), c.expected);
}

TEST(FormatFormId, PadsToSixDigits) {
  EXPECT_EQ(bridge_text::FormatFormId(0), u"000000");
  EXPECT_EQ(bridge_text::FormatFormId(1), u"000001");
  EXPECT_EQ(bridge_text::FormatFormId(1000000), u"1000000");
}

}  // namespace
}  // namespace parlo

// Variable names from outside the movie, and FlashVars decoding.
#include "player/movie_variables.h"

#include <gtest/gtest.h>

namespace parlo::player {
namespace {

// Each expected value is the level, the clips to walk through and the variable's name. Dot, slash
// and colon forms must give equal results, and "_root" adds no clip. "_level12" turns into the
// number 12, but "_levelx" has no digits after the prefix and stays an ordinary clip name.
TEST(VariablePath, AcceptsThePathFormsMoviesUse) {
  struct Case {
    std::u16string_view text;
    VariablePath expected;
  } cases[] = {
      {u"name", {0, {}, u"name"}},
      {u"_root.name", {0, {}, u"name"}},
      {u"/:name", {0, {}, u"name"}},
      {u":name", {0, {}, u"name"}},
      {u"qov.__callFunction", {0, {u"qov"}, u"__callFunction"}},
      {u"_root.a.b.name", {0, {u"a", u"b"}, u"name"}},
      {u"/a/b:name", {0, {u"a", u"b"}, u"name"}},
      {u"_level2.name", {2, {}, u"name"}},
      {u"_level12/clip:name", {12, {u"clip"}, u"name"}},
      {u"_levelx.name", {0, {u"_levelx"}, u"name"}},
  };
  for (const auto& c : cases) {
    auto got = ParseVariablePath(c.text);
    ASSERT_TRUE(got) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(*got, c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

// Refused are an empty name, an empty step between dots, a step up to a parent, and a slash path
// that has no colon to set off the variable.
TEST(VariablePath, RefusesNamesThatNameNoVariable) {
  for (std::u16string_view text : {u"", u"_root.", u"a..b", u"/a:", u"../x", u"_parent.x", u"/a/b", u".x"})
    EXPECT_FALSE(ParseVariablePath(text)) << std::string(text.begin(), text.end());
}

// Pairs are split before they are decoded, so %3D%26 becomes the value "=&" and starts no new
// pair. Only the first "=" separates, which leaves "a=b" whole as the value of v. A name without
// "=" gets an empty value, while a pair with an empty name is dropped. %u takes exactly four hex
// digits, so the 5 after 20AC is plain text.
TEST(FlashVars, DecodesPairsInOrder) {
  struct Case {
    std::u16string_view text;
    VariableList expected;
  } cases[] = {
      {u"a=1&b=two", {{u"a", u"1"}, {u"b", u"two"}}},
      {u"msg=hello+world%21&x=%3D%26", {{u"msg", u"hello world!"}, {u"x", u"=&"}}},
      {u"utf=caf%C3%A9&latin=caf%E9", {{u"utf", u"caf\u00e9"}, {u"latin", u"caf\u00e9"}}},
      {u"u=%u20AC5&raw=\u00e9", {{u"u", u"\u20ac5"}, {u"raw", u"\u00e9"}}},
      {u"end=%u20AC", {{u"end", u"\u20ac"}}},
      {u"cut=%u20A", {{u"cut", u"%u20A"}}},
      // Bytes that are not all UTF-8 stand for themselves, even beside an encoded U+FFFD.
      {u"mixed=%EF%BF%BD%E9", {{u"mixed", u"\u00ef\u00bf\u00bd\u00e9"}}},
      {u"replacement=%EF%BF%BD", {{u"replacement", u"\ufffd"}}},
      {u"bad=100%&worse=%zz%4", {{u"bad", u"100%"}, {u"worse", u"%zz%4"}}},
      {u"flag&=skipped&&v=a=b", {{u"flag", u""}, {u"v", u"a=b"}}},
      {u"a%20b=c", {{u"a b", u"c"}}},
      {u"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeFlashVars(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

}  // namespace
}  // namespace parlo::player

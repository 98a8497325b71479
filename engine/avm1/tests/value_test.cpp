// Value's shared texts: appending grows a buffer in place, and no value sees another's text.
#include "engine/avm1/value.h"

#include <gtest/gtest.h>

namespace parlo::avm1 {
namespace {

TEST(Avm1Value, AppendedTextsStayApart) {
  Value a(u"ab");
  Value b = Value::Appended(a, u"cd");  // grows a's buffer
  Value c = Value::Appended(a, u"x");   // a no longer ends its buffer: a copy
  Value d = Value::Appended(b, u"!");
  EXPECT_EQ(a.AsString(), u"ab");
  EXPECT_EQ(b.AsString(), u"abcd");
  EXPECT_EQ(c.AsString(), u"abx");
  EXPECT_EQ(d.AsString(), u"abcd!");
  Value copy = d;
  EXPECT_EQ(Value::Appended(copy, u"?").AsString(), u"abcd!?");
  EXPECT_EQ(d.AsString(), u"abcd!");
}

TEST(Avm1Value, TextAppendedToItself) {
  Value s(u"xyz");
  // The right side is the very buffer that grows (s + s); it may move while it does.
  Value twice = Value::Appended(s, s.AsString());
  EXPECT_EQ(twice.AsString(), u"xyzxyz");
  Value four = Value::Appended(twice, twice.AsString());
  EXPECT_EQ(four.AsString(), u"xyzxyzxyzxyz");
  EXPECT_EQ(s.AsString(), u"xyz");
}

}  // namespace
}  // namespace parlo::avm1

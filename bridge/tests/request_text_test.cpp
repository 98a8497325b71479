/*
 * Pins down how a request text is cut into name, form id and argument text, and how a qov request
 * is recognised. Cutting never reports an error: a part that is absent or unterminated comes back
 * empty, and the other parts are still filled.
 */
#include "bridge/request_text.h"

#include <gtest/gtest.h>

#include <string>

namespace parlo {
namespace {

// Inserts both parts as they are, without escaping, so a case can pass broken markup such as an
// element with no end tag.
std::u16string Request(std::u16string_view name, std::u16string_view elements) {
  return u"<invoke name=\"" + std::u16string(name) + u"\" returntype=\"xml\"><arguments>" +
         std::u16string(elements) + u"</arguments></invoke>";
}

TEST(CutRequest, TakesNameAndTheFirstTwoStringElements) {
  struct Case {
    std::u16string request, name, formId, arguments;
  } cases[] = {
      {Request(u"qov.Application.getpath", u"<string>0</string><string></string>"),
       u"qov.Application.getpath", u"0", u""},
      {Request(u"a.b", u"<string>2</string><string>x</string><string>ignored</string>"), u"a.b", u"2", u"x"},
      {Request(u"qov.x", u"<string>3</string>"), u"qov.x", u"3", u""},
      {Request(u"qov.x", u""), u"qov.x", u"", u""},
      {Request(u"qov.x", u"<string>3"), u"qov.x", u"", u""},  // unterminated element
      {u"no quotes <string>1</string>", u"", u"1", u""},
      {u"one \" quote", u"", u"", u""},
      // Escaped text inside an element stays as it came.
      {Request(u"qov.m", u"<string>0</string><string>&lt;{parlo}&gt;a</string>"), u"qov.m", u"0",
       u"&lt;{parlo}&gt;a"},
  };
  for (const auto& c : cases) {
    // The pieces are views into c.request, so the request must outlive them; a temporary string
    // here would leave them dangling.
    const CallPieces p = CutRequest(c.request);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.formIdText, c.formId);
    EXPECT_EQ(p.argumentText, c.arguments);
  }
}

TEST(IsQovRequest, LooksAnywhereInTheRequest) {
  EXPECT_TRUE(IsQovRequest(Request(u"my.qov.thing", u"")));
  EXPECT_TRUE(IsQovRequest(Request(u"other", u"<string>qov.</string>")));
  EXPECT_FALSE(IsQovRequest(Request(u"Qov.x", u"")));  // case-sensitive
}

}  // namespace
}  // namespace parlo

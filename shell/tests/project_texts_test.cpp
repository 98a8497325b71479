/*
 * Checks three helpers: the lookup in a map of encrypted values, the joining of such a map into
 * one name=value string, and the definition of a form made at run time. Values builds the maps by
 * encrypting plain pairs, so an expected plain text also proves that the helper decrypted it. The
 * form tests use no map; they pass literal arguments and compare the resulting fields.
 */
#include "shell/project_texts.h"

#include <gtest/gtest.h>

#include "package/value_cipher.h"

namespace parlo {
namespace {

ProjectPackage::ValueMap Values(std::initializer_list<std::pair<std::u16string, std::u16string>> pairs) {
  ProjectPackage::ValueMap map;
  for (const auto& [name, text] : pairs) map[name] = EncryptValue(text);
  return map;
}

TEST(ProjectTexts, LookupDecryptsOrAnswersNotFound) {
  const auto values = Values({{u"key", u"secret text"}, {u"empty", u""}});
  EXPECT_EQ(ProtectedText(values, u"key"), u"secret text");
  // A stored empty text answers empty, which keeps it apart from a name that is missing.
  EXPECT_EQ(ProtectedText(values, u"empty"), u"");
  EXPECT_EQ(ProtectedText(values, u"Key"), u"qov_notfound");  // names are exact
  EXPECT_EQ(ProtectedText(values, u"missing"), u"qov_notfound");
}

// Names and values are joined without escaping: x=y&z keeps its own = and &, and the empty value
// of a still leaves "a=" in the result.
TEST(ProjectTexts, FlashVarsJoinInKeyOrder) {
  EXPECT_EQ(JoinFlashVars({}), u"");
  EXPECT_EQ(JoinFlashVars(Values({{u"only", u"1"}})), u"only=1");
  // The map orders by code units: capitals before small letters.
  EXPECT_EQ(JoinFlashVars(Values({{u"b", u"two"}, {u"a", u""}, {u"C", u"x=y&z"}})), u"C=x=y&z&a=&b=two");
}

TEST(ProjectTexts, RuntimeFormStyles) {
  // Each row holds the word, then the expected windowMode and styleIndex. Only transparent changes
  // windowMode; the capitalised Tool and the empty word get the same pair as standard.
  const std::pair<const char16_t*, std::pair<int, int>> styles[] = {
      {u"standard", {0, 0}},
      {u"sizeablestandard", {0, 1}},
      {u"tool", {0, 2}},
      {u"sizeabletool", {0, 3}},
      {u"dialog", {0, 4}},
      {u"noborder", {0, 5}},
      {u"transparent", {3, 0}},
      {u"Tool", {0, 0}},
      {u"", {0, 0}},
  };
  for (const auto& [word, expected] : styles) {
    const FormDefinition d = RuntimeFormDefinition(u"f", 1, 2, 3, 4, word);
    // The length stands in for the word in a failure message, because narrow streams do not print
    // char16_t text; standard and noborder both show 8.
    EXPECT_EQ(d.windowMode, expected.first) << std::u16string_view(word).size();
    EXPECT_EQ(d.styleIndex, expected.second) << std::u16string_view(word).size();
  }
}

TEST(ProjectTexts, RuntimeFormSettings) {
  const FormDefinition d = RuntimeFormDefinition(u"extra", 10, 20, 300, 200, u"dialog");
  EXPECT_EQ(d.name, u"extra");
  EXPECT_FALSE(d.centred);
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.width, 300);
  EXPECT_EQ(d.height, 200);
  EXPECT_EQ(d.sizeUnit, 0);
  EXPECT_EQ(d.positionUnit, 0);
  EXPECT_TRUE(d.maximizeBox && d.minimizeBox && d.systemMenu);
  EXPECT_EQ(d.initialState, 0);
  EXPECT_TRUE(d.scaleContent);
  EXPECT_FALSE(d.keepAspect);
  EXPECT_TRUE(d.visible);
  EXPECT_FALSE(d.topmost);
  EXPECT_EQ(d.alpha, 255);
  EXPECT_EQ(d.fadeIn, 0);
  EXPECT_EQ(d.fadeOut, 0);
  EXPECT_FALSE(d.escCloses);
  EXPECT_TRUE(d.altF4Closes);
  EXPECT_FALSE(d.titleBarHidden);
  EXPECT_EQ(d.title, u"form");  // the other fields keep a fresh definition's defaults
}

}  // namespace
}  // namespace parlo

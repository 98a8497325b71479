/*
 * Checks which player operation carries an event and the exact text it carries, with a
 * RecordingPlayer in place of the player. A MovieTarget pairs a flag with a player pointer. With
 * the flag false an event becomes a SetVariable call; with it true it becomes a CallFunction call
 * holding an invoke request, except for qov.__dispatchEvent, which stays on the variable.
 * Expectations compare the whole recorded list, so a missing, extra or reordered call fails too.
 */
#include "bridge/event_delivery.h"

#include <gtest/gtest.h>

#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;
using Calls = std::vector<PlayerCall>;

PlayerCall Variable(std::u16string value) {
  return {u"SetVariable", u"qov.__callFunction", std::move(value)};
}
PlayerCall Xml(std::u16string request) { return {u"CallFunction", std::move(request), {}}; }

// The focus event as the window events raise it: the per-form handler, then the generic dispatch.
void RaiseFocusEvent(const MovieTarget& target) {
  SendEvent(target, u"onFormChangeFocus", u"main,true", u",");
  // Cut at {}, this text gives four pieces: FormChangeFocus, Application, an empty one and
  // status<{z}>true. The empty piece is still delivered, so two marks stand back to back, and
  // <{z}> stays whole because its braces are not adjacent.
  SendEvent(target, u"qov.__dispatchEvent", u"FormChangeFocus{}Application{}{}status<{z}>true", u"{}");
}

TEST(EventDelivery, WorkedFocusEventOnTheVariableRoad) {
  RecordingPlayer player;
  RaiseFocusEvent({false, &player});
  EXPECT_EQ(
      player.calls,
      (Calls{
          Variable(u"onFormChangeFocus!}}v{}!main!}}v{}!true"),
          Variable(
              u"qov.__dispatchEvent!}}v{}!FormChangeFocus!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true")}));
}

TEST(EventDelivery, WorkedFocusEventOnTheXmlRoadKeepsDispatchOnTheVariable) {
  RecordingPlayer player;
  RaiseFocusEvent({true, &player});
  EXPECT_EQ(
      player.calls,
      (Calls{
          Xml(u"<invoke name=\"QOVAS3EVENTCALLBACK\"><arguments><string>"
              u"onFormChangeFocus!}}v{}!main!}}v{}!true</string></arguments></invoke>"),
          Variable(
              u"qov.__dispatchEvent!}}v{}!FormChangeFocus!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true")}));
  // One entry for two events: the dispatch did not go through CallFunction, the only operation
  // that logs a capacity.
  EXPECT_EQ(player.replyCapacities, std::vector<std::size_t>{1024});
}

TEST(EventDelivery, SendEventSplitsAtTheGivenSeparator) {
  struct Case {
    std::u16string argumentText, separator, delivered;
  } cases[] = {
      {u"a@{}@b", u"@{}@", u"e!}}v{}!a!}}v{}!b"},
      {u"", u",", u"e!}}v{}!"},
      {u"a,b", u"", u"e!}}v{}!a,b"},
      {u"x:@:{}@:@{}y", u":@:{}@:@{}", u"e!}}v{}!x!}}v{}!y"},
  };
  for (const auto& c : cases) {
    // A new player per case keeps the list to one delivery. Empty argument text still yields one
    // empty piece, and an empty separator leaves a,b uncut.
    RecordingPlayer player;
    EXPECT_TRUE(SendEvent({false, &player}, u"e", c.argumentText, c.separator));
    EXPECT_EQ(player.calls, Calls{Variable(c.delivered)});
  }
}

TEST(EventDelivery, RoadResultsWithAndWithoutAPlayer) {
  RecordingPlayer failing;
  failing.result = -1;
  EXPECT_FALSE(SendEvent({false, &failing}, u"e", u"", u","));
  EXPECT_TRUE(SendEvent({true, &failing}, u"e", u"", u","));  // the XML reply is never read
  // Without a player the variable road reports failure, while the XML road still reports success.
  EXPECT_FALSE(SendEvent({false, nullptr}, u"e", u"", u","));
  EXPECT_TRUE(SendEvent({true, nullptr}, u"e", u"", u","));
  EXPECT_TRUE(InvokeXml(nullptr, u"<invoke/>"));
  EXPECT_FALSE(SetCallVariable(nullptr, u"f", u""));
}

TEST(EventDelivery, CallMovieFunctionSendsOneStringElementPerPiece) {
  struct Case {
    std::u16string argumentText, separator, request;
  } cases[] = {
      {u"", u"",
       u"<invoke name=\"showTip\" returntype=\"xml\"><arguments><string></string></arguments></invoke>"},
      {u"a|b", u"|",
       u"<invoke name=\"showTip\" "
       u"returntype=\"xml\"><arguments><string>a</string><string>b</string></arguments></invoke>"},
  };
  for (const auto& c : cases) {
    RecordingPlayer player;
    CallMovieFunction({true, &player}, u"showTip", c.argumentText, c.separator);
    EXPECT_EQ(player.calls, Calls{Xml(c.request)});
  }
  // With the flag false, name and pieces are joined by the mark into one variable value instead of
  // string elements.
  RecordingPlayer player;
  CallMovieFunction({false, &player}, u"menu_1", u"a|b", u"|");
  EXPECT_EQ(player.calls, Calls{Variable(u"menu_1!}}v{}!a!}}v{}!b")});
}

}  // namespace
}  // namespace parlo

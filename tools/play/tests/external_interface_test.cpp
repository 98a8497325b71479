// ExternalInterface between a movie's scripts and its container, through the player: the request
// text a call sends, the answer read back, callbacks the container calls, and their lifetime.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler.h"
#include "player/player.h"
#include "support/text_conversion.h"

namespace parlo::play {
namespace {

// The reader gives the same source whatever file name is asked for, so a test's script has to be
// complete in one string.
std::vector<uint8_t> Compile(const std::string& source) {
  asc::FileReader reader = [&](const std::string&) { return asc::FileText{source, ""}; };
  return asc::CompileFiles({"movie.as"}, asc::CompileOptions{}, reader);
}

// Answers every call from `answers` by name, writing down each request.
struct Container : player::PlayerContainer {
  // Set by Fixture::Play before the movie goes in, since DeliverExternalCall passes answers back
  // through it.
  player::Player* player = nullptr;
  bool available = true;
  std::map<std::u16string, std::u16string> answers;
  std::vector<std::string> requests;
  bool ExternalAvailable() const override { return available; }
  bool DeliverExternalCall(std::u16string_view request) override {
    // Written down before parsing, so a request that ParseInvoke cannot read is still on record.
    requests.push_back(Utf16ToUtf8(request));
    auto call = player::ParseInvoke(request);
    // The answer is set while the call is still being delivered. Testing contains first keeps
    // operator[] from adding an empty answer for an unknown name.
    if (call && answers.contains(call->name)) player->SetReturnValue(answers[call->name]);
    // Also true when there is no answer: the request was delivered, and the script then gets null.
    return true;
  }
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view) override { return std::nullopt; }
};

struct Fixture : ::testing::Test {
  // Declared before player, so it is destroyed after the player that was constructed with it.
  Container container;
  std::unique_ptr<player::Player> player;
  std::vector<std::string> traces;

  // Starts a fresh player on the compiled source and runs its first tick at time 0. The
  // container's pointer and the trace function are in place before the movie, so that no call or
  // trace is missed.
  void Play(const std::string& source) {
    player = std::make_unique<player::Player>(container);
    container.player = player.get();
    player->SetTraceOutput([&](std::u16string_view t) { traces.push_back(Utf16ToUtf8(t)); });
    auto bytes = Compile(source);
    ASSERT_TRUE(player->PutMovieBytes(bytes));
    player->Tick(0);
  }
  // The reply of the container's call of `name` with the XML arguments, or "<no callback>".
  std::string CallIn(const std::string& name, const std::string& arguments) {
    // Name and arguments are pasted in unescaped, so a caller passes XML that is already well
    // formed, such as "a&lt;b" for a<b.
    std::u16string reply;
    std::string request =
        "<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>" + arguments + "</arguments></invoke>";
    std::u16string wide;
    EXPECT_TRUE(Utf8ToUtf16(request, wide));
    // False stands for a missing callback; one that throws still replies, with <undefined/>.
    if (!player->CallFunction(wide, reply)) return "<no callback>";
    return Utf16ToUtf8(reply);
  }
};

// The script is a raw string, so its \" is an escape for the script compiler. The function and
// _root, which have no XML form here, both go out as <null/>.
TEST_F(Fixture, CallSendsEveryKindOfValueAsTheRequestText) {
  Play(R"(flash.external.ExternalInterface.call("f", "a<b&\"c'", -1.5, true, false, null, undefined,
            [1, ["x"]], {k: 2}, function () {}, _root);)");
  // Has to be an ASSERT, because the next check indexes the first request.
  ASSERT_EQ(container.requests.size(), 1u);
  EXPECT_EQ(container.requests[0],
            "<invoke name=\"f\" returntype=\"xml\"><arguments><string>a&lt;b&amp;&quot;c&apos;</string>"
            "<number>-1.5</number><true/><false/><null/><undefined/>"
            "<array><property id=\"0\"><number>1</number></property><property id=\"1\"><array>"
            "<property id=\"0\"><string>x</string></property></array></property></array>"
            "<object><property id=\"k\"><number>2</number></property></object><null/><null/>"
            "</arguments></invoke>");
}

TEST_F(Fixture, CallReadsTheAnswerBackAsTheControlDoes) {
  // The C++ literal holds two backslashes after "C:" and the trace shows one, so reading an answer
  // undoes a level of backslash escapes as well as the XML entities. The braces come through as
  // they are.
  container.answers[u"text"] = u"<string>&quot;C:\\\\x&quot; &lt;{z}&gt;</string>";
  // The script adds 1 to n and expects 8; a value read as text would give "71".
  container.answers[u"tree"] =
      u"<object><property id=\"n\"><number>7</number></property><property id=\"list\"><array>"
      u"<property id=\"0\"><true/></property><property "
      u"id=\"1\"><null/></property></array></property></object>";
  // The missing end tag makes the whole answer null, the same result as for a name with no answer.
  container.answers[u"broken"] = u"<string>cut";
  Play(R"(var EI = flash.external.ExternalInterface;
          trace(EI.call("text"));
          var t = EI.call("tree");
          trace(t.n + 1);
          trace(t.list.length + " " + t.list[0] + " " + t.list[1]);
          trace(EI.call("broken") + " " + EI.call("unanswered"));)");
  EXPECT_EQ(traces, (std::vector<std::string>{"\"C:\\\\x\" <{z}>", "8", "2 true null", "null null"}));
}

TEST_F(Fixture, CallbacksAnswerTheContainerWithTheirThisAndArguments) {
  // addCallback returns true for a function, and false for the text and for the call that leaves
  // the third argument out.
  Play(R"(var EI = flash.external.ExternalInterface;
          var counter = {base: 10};
          trace(EI.addCallback("add", counter, function (a, b) { return this.base + a + b; }));
          EI.addCallback("same", null, function (v) { return v; });
          EI.addCallback("thrower", null, function () { throw "no"; });
          trace(EI.addCallback("notFunction", null, "text") + " " + EI.addCallback("short", null));)");
  EXPECT_EQ(traces, (std::vector<std::string>{"true", "false false"}));
  // 10 + 1 + 2 = 13, where the 10 is this.base, so the sum fails if the callback loses its object
  // or either argument.
  EXPECT_EQ(CallIn("add", "<number>1</number><number>2</number>"), "<number>13</number>");
  // Every kind of value goes in and comes back unchanged.
  for (const char* value : {"<string>a&lt;b</string>", "<number>-2.5</number>", "<true/>", "<null/>",
                            "<undefined/>", "<array><property id=\"0\"><string>x</string></property></array>",
                            "<object><property id=\"k\"><false/></property></object>"})
    EXPECT_EQ(CallIn("same", value), value);
  EXPECT_EQ(CallIn("thrower", ""), "<undefined/>");
  EXPECT_EQ(CallIn("nobody", ""), "<no callback>");
}

TEST_F(Fixture, CallbacksLiveOnTheHeapUntilANewMainMovieDropsThem) {
  Play(
      R"(flash.external.ExternalInterface.addCallback("get", {v: "kept"}, function () { return this.v; });)");
  // The script keeps no variable for the object holding v, so after a collection only the
  // registered callback can have kept it alive.
  player->Stage().GetHeap().Collect();
  EXPECT_EQ(CallIn("get", ""), "<string>kept</string>");
  // The same player takes a second movie, which registers nothing, so a callback found afterwards
  // could only be left over from the first.
  ASSERT_TRUE(player->PutMovieBytes(Compile("trace('second');")));
  player->Tick(100);
  EXPECT_EQ(CallIn("get", ""), "<no callback>");
}

// The runtime's other road into the movie: the variable that the loader's library watches.
TEST_F(Fixture, TheCallVariableReachesTheGlobalLibrarysSetter) {
  // The setter traces what it receives, so the trace shows both that the dotted path reached the
  // property and that the text arrived unchanged.
  Play(R"(_global.qov = {};
          qov.addProperty("__callFunction", function () {}, function (t) { trace("called " + t); });)");
  EXPECT_TRUE(player->SetVariable(u"qov.__callFunction", u"onX!}}v{}!1"));
  EXPECT_EQ(traces, (std::vector<std::string>{"called onX!}}v{}!1"}));
}

// The hidden helpers that read an XML answer's nodes (here objects of the same shape) into values;
// the corpus holds the scalar kinds, these are the members of arrays, objects and arguments.
TEST_F(Fixture, TheNodeReadersBuildArraysObjectsAndArguments) {
  // The array has ids 0 and 2 only, so its length is 3 with undefined at 1. In the object the
  // child that is not a property adds no member, and "7" becomes a number, as 7 + 1 gives 8. The
  // node named "Null", with a capital, reads as undefined.
  Play(R"(var EI = flash.external.ExternalInterface;
          function node(name, first, children) { return {nodeName: name, firstChild: first, childNodes: children}; }
          function prop(id, value) { return {nodeName: "property", attributes: {id: id}, firstChild: value}; }
          var a = EI._toAS(node("array", undefined, [prop("0", node("string", "x")), prop("2", node("true"))]));
          trace(a.length + " " + a[0] + " " + a[1] + " " + a[2]);
          var o = EI._objectToAS(node("object", undefined, [prop("k", node("number", "7")), node("string", "no id")]));
          var names = [];
          for (var n in o) names.push(n);
          trace(names.join(",") + " " + (o.k + 1));
          var args = EI._argumentsToAS(node("arguments", undefined, [node("string", "a"), node("false"), node("Null")]));
          trace(args.length + " " + args[0] + " " + args[1] + " " + args[2]);)");
  EXPECT_EQ(traces, (std::vector<std::string>{"3 x undefined true", "k 8", "3 a false undefined"}));
}

TEST_F(Fixture, WithoutAContainerNothingIsAvailable) {
  // Set before Play, because the script asks for availability as soon as it runs.
  container.available = false;
  Play(R"(var EI = flash.external.ExternalInterface;
          trace(EI.available + " " + EI.objectID + " " + EI.call("f") + " " + EI.addCallback("g", null, function () {}));)");
  EXPECT_EQ(traces, (std::vector<std::string>{"false null null false"}));
  // The null from call could also come from an unanswered request; the empty list shows that none
  // was sent.
  EXPECT_TRUE(container.requests.empty());
}

}  // namespace
}  // namespace parlo::play

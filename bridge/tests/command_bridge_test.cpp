/*
 * Drives CommandBridge through HandleCall with whole invoke requests, and through Dispatch with
 * name, form id and argument text already separated. The fixture gives its tests a fresh bridge
 * with form 0 and the module qov.Application. Scripted modules and methods record the calls they
 * get, while debug and boxes record what the bridge writes and shows. Towards the end, several
 * fakes write into one shared log, so that the order of shutdown steps across thread, modules and
 * libraries can be compared as one list.
 */
#include "bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/bridge_text.h"
#include "bridge/schema_document.h"
#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;
using Strings = std::vector<std::u16string>;

// The first string element carries the form id, the second the argument text. Nothing is escaped
// here, so args must already hold entities where it needs angle brackets.
std::u16string Request(std::u16string_view name, std::u16string_view formId, std::u16string_view args) {
  return u"<invoke name=\"" + std::u16string(name) + u"\" returntype=\"xml\"><arguments><string>" +
         std::u16string(formId) + u"</string><string>" + std::u16string(args) +
         u"</string></arguments></invoke>";
}

class CommandBridgeTest : public ::testing::Test {
 protected:
  CommandBridgeTest() {
    bridge.RegisterForm(0, &mainForm);
    bridge.RegisterModule(u"qov.Application", &application);
  }

  // Members are built in this order: the bridge takes debug and boxes, so both must come before
  // it. The form and the module are registered by address in the constructor body, when all
  // members exist.
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  FakeForm mainForm{u"main"};
  ScriptedModule application{u"qov.Application"};
};

TEST_F(CommandBridgeTest, WorkedGetEnvVarCallEndToEnd) {
  ScriptedMethod* getEnvVar = application.Add(u"getEnvVar", u"\"C:\\Windows\"");
  const std::u16string args = u"&lt;{parlo}&gt;PATH";

  const std::u16string answer = bridge.HandleCall(Request(u"qov.Application.getEnvVar", u"0", args));

  EXPECT_EQ(answer, u"&quot;C:\\\\Windows&quot;");
  ASSERT_EQ(getEnvVar->calls.size(), 1u);
  EXPECT_EQ(getEnvVar->calls[0].form, &mainForm);
  EXPECT_EQ(getEnvVar->calls[0].args, Strings{u"PATH"});
  EXPECT_FALSE(getEnvVar->calls[0].raw);
  // The request is logged in four writes, with the argument text still escaped as it came, and the
  // answer in a fifth. The size counts the encoded answer: 6 for each quote entity and 11 for the
  // path with its doubled backslash, so 6 + 11 + 6 = 23.
  EXPECT_EQ(debug.writes, (Strings{u"qov.Application.getEnvVar", u" - ", args, u"\n",
                                   u"\n&quot;C:\\\\Windows&quot;\nsize = 23\n"}));
  EXPECT_TRUE(boxes.boxes.empty());
}

// A refused request leaves nothing in the debugger, unlike a routed one.
TEST_F(CommandBridgeTest, RequestWithoutQovGetsTheFixedAnswerUnencoded) {
  EXPECT_EQ(bridge.HandleCall(Request(u"other.call", u"0", u"")), u"only qov calls are supported...");
  EXPECT_TRUE(debug.writes.empty());
}

TEST_F(CommandBridgeTest, RequestWithoutStringElementsGoesToFormZeroWithoutArguments) {
  ScriptedMethod* m = application.Add(u"m", u"");
  bridge.HandleCall(u"<invoke name=\"qov.Application.m\" returntype=\"xml\"></invoke>");
  ASSERT_EQ(m->calls.size(), 1u);
  EXPECT_EQ(m->calls[0].form, &mainForm);
  EXPECT_TRUE(m->calls[0].args.empty());
}

// The answer is the count before the call, so the first is 000000. The form id plays no part: 7
// isn't registered and the third id is empty, yet both advance the same counter.
TEST_F(CommandBridgeTest, HandshakeCounterIsSixDigitsAndGrows) {
  EXPECT_EQ(bridge.Dispatch(u"qov.hasEI", u"0", u""), u"000000");
  EXPECT_EQ(bridge.Dispatch(u"qov.hasEI", u"7", u""), u"000001");
  EXPECT_EQ(bridge.Dispatch(u"qov.hasEI", u"", u""), u"000002");
}

// Has its own silent sink, because RecordingDebug would keep the text of a million calls.
TEST(CommandBridgeHandshake, PassesSixDigits) {
  class Quiet : public DebugSink {
    void Write(std::u16string_view) override {}
  } quiet;
  RecordingBoxes boxes;
  CommandBridge bridge(quiet, boxes);
  // The loop uses up 0 to 999998, so the next answer is 999999. The one after needs seven digits:
  // the number grows wider and is neither cut nor wrapped to zero.
  for (int i = 0; i < 999999; ++i) bridge.Dispatch(u"qov.hasEI", u"0", u"");
  EXPECT_EQ(bridge.Dispatch(u"qov.hasEI", u"0", u""), u"999999");
  EXPECT_EQ(bridge.Dispatch(u"qov.hasEI", u"0", u""), u"1000000");
}

// The form list gives name and kind for each registered form. The form whose id came with the call
// gets a third field, thisForm: id 2 marks the tool form, while the unregistered id 5 marks none
// and still gets the list.
TEST_F(CommandBridgeTest, FixedNamesAnswerWithoutModules) {
  FakeForm tool{u"tool", true};
  bridge.RegisterForm(2, &tool);
  EXPECT_EQ(bridge.Dispatch(u"qov.initppsv", u"0", u"<{parlo}>anything"), u"invalid");
  EXPECT_EQ(bridge.Dispatch(u"qov.initforms", u"2", u""),
            bridge_text::EncodeResult(
                u"main<{!z!}>standard<{!z!!}>tool<{!z!}>transparent<{!z!}>thisForm<{!z!!}>", false));
  EXPECT_EQ(bridge.Dispatch(u"qov.initforms", u"5", u""),
            bridge_text::EncodeResult(u"main<{!z!}>standard<{!z!!}>tool<{!z!}>transparent<{!z!!}>", false));
  EXPECT_TRUE(boxes.boxes.empty());
}

// The expected text is built from the same modules and values, so this checks the wiring and the
// encoding, not the contents of the document. Form 0 hasn't sent qov.flash9ready, hence the true
// for doubled backslashes; one backslash of the path arrives as four.
TEST_F(CommandBridgeTest, InitialiseAnswersTheEncodedSchemaDocument) {
  FakeSystemValues values;
  bridge.SetSystemValues(&values);
  const std::u16string answer = bridge.Dispatch(u"qov.initialise", u"0", u"");
  EXPECT_EQ(answer, bridge_text::EncodeResult(SchemaDocument(bridge.Modules(), values), true));
  // The doubled path of the document is doubled once more for a form that is not EI-ready.
  EXPECT_NE(answer.find(u"pathUnicode&lt;{z}&gt;string&lt;{z}&gt;ppsv&lt;{z}&gt;C:\\\\\\\\Apps\\\\\\\\&lt;"),
            std::u16string::npos);
}

// The readiness is kept in the form's eiReady flag, and encoding looks at the flag of the form
// that calls. The same method result, with one backslash, therefore goes out unchanged to form 2
// and doubled to form 0.
TEST_F(CommandBridgeTest, Flash9ReadyStopsBackslashDoublingForThatFormOnly) {
  FakeForm second{u"second"};
  bridge.RegisterForm(2, &second);
  application.Add(u"path", u"C:\\x");

  EXPECT_EQ(bridge.Dispatch(u"qov.flash9ready", u"2", u""), u"");
  EXPECT_TRUE(second.eiReady);
  EXPECT_FALSE(mainForm.eiReady);
  EXPECT_EQ(bridge.Dispatch(u"qov.Application.path", u"2", u""), u"C:\\x");
  EXPECT_EQ(bridge.Dispatch(u"qov.Application.path", u"0", u""), u"C:\\\\x");
  EXPECT_EQ(bridge.Dispatch(u"qov.flash9ready", u"42", u""), u"");  // unknown form: nothing changes
}

// What precedes the last dot is the module key, what follows it the method. The Kiosk call
// therefore reaches the longer key although qov.Application is registered too, and plain
// qov.Application looks for a module named qov. A name without a dot and a key registered with a
// null module both give an empty answer without a box.
TEST_F(CommandBridgeTest, RoutesByTheLastDotAndReportsWhatIsMissing) {
  ScriptedModule kiosk{u"qov.Application.Kiosk"};
  ScriptedMethod* disable = kiosk.Add(u"disableAltEsc", u"done");
  bridge.RegisterModule(u"qov.Application.Kiosk", &kiosk);
  bridge.RegisterModule(u"qov.Empty", nullptr);
  struct Case {
    std::u16string name, expected;
    std::vector<ShownBox> boxes;
  } cases[] = {
      {u"qov.Application.Kiosk.disableAltEsc", u"done", {}},
      {u"qov.Application", u"", {{u"Error: couldn't locate runtime module: qov", u"RUNTIME ERROR", 0x108}}},
      {u"nodots", u"", {}},
      {u"qov.Missing.call",
       u"",
       {{u"Error: couldn't locate runtime module: qov.Missing", u"RUNTIME ERROR", 0x108}}},
      {u"qov.Application.nothere",
       u"",
       {{u"Error: couldn't locate method 'nothere' in runtime module: qov.Application", u"RUNTIME ERROR",
         0x108}}},
      {u"qov.Empty.call", u"", {}},
  };
  for (const auto& c : cases) {
    // The recorder collects over the whole test, so it is emptied to compare the boxes of one case
    // alone.
    boxes.boxes.clear();
    EXPECT_EQ(bridge.Dispatch(c.name, u"0", u""), c.expected) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(boxes.boxes, c.boxes) << std::string(c.name.begin(), c.name.end());
  }
  EXPECT_EQ(disable->calls.size(), 1u);
}

// A method runs only when its form is found. Id 99 is a number without a form, so the call ends
// with an empty answer before the method is reached.
TEST_F(CommandBridgeTest, UnregisteredFormMeansTheMethodIsNotCalled) {
  ScriptedMethod* m = application.Add(u"m", u"answer");
  EXPECT_EQ(bridge.Dispatch(u"qov.Application.m", u"99", u"<{parlo}>a"), u"");
  EXPECT_TRUE(m->calls.empty());
  EXPECT_EQ(bridge.Dispatch(u"qov.Application.m", u"abc", u""), u"answer");  // reads as form 0
  ASSERT_EQ(m->calls.size(), 1u);
  EXPECT_EQ(m->calls[0].form, &mainForm);
}

// The argument text is split at its commas before the escapes are decoded, so x@co@y stays one
// argument and becomes x,y. The third parameter of Add makes the method a raw one, and endsInNull
// records that a null follows the last pointer.
TEST_F(CommandBridgeTest, RawMethodsGetPointersToTheDecodedArguments) {
  ScriptedMethod* raw = application.Add(u"raw", u"[\"a\",\"b\"]", true);
  const std::u16string answer =
      bridge.Dispatch(u"qov.Application.raw", u"0", u"<{parlo}>x@co@y,&lt;z&gt;,@amp@");
  EXPECT_EQ(answer, u"[&quot;a&quot;,&quot;b&quot;]");
  ASSERT_EQ(raw->calls.size(), 1u);
  EXPECT_TRUE(raw->calls[0].raw);
  EXPECT_EQ(raw->calls[0].args, (Strings{u"x,y", u"<z>", u"&"}));
  EXPECT_TRUE(raw->calls[0].endsInNull);

  // Without arguments the method still gets an array to read: empty, ended by its null.
  bridge.Dispatch(u"qov.Application.raw", u"0", u"");
  ASSERT_EQ(raw->calls.size(), 2u);
  EXPECT_TRUE(raw->calls[1].arrayGiven);
  EXPECT_TRUE(raw->calls[1].args.empty());
  EXPECT_TRUE(raw->calls[1].endsInNull);
}

// The movie gets the full answer; only the debugger text leaves it out, with an empty line in its
// place. The size is still that of the encoded answer: 6 + 12 + 6 = 24.
TEST_F(CommandBridgeTest, SecureVariableAnswersReachTheDebuggerAsTheirLengthOnly) {
  application.Add(u"getSecureVar", u"\"s3cr3t-value\"");
  const std::u16string answer = bridge.Dispatch(u"qov.Application.getSecureVar", u"0", u"<{parlo}>key");
  EXPECT_EQ(answer, u"&quot;s3cr3t-value&quot;");
  EXPECT_EQ(debug.All().find(u"s3cr3t"), std::u16string::npos);
  EXPECT_EQ(debug.writes.back(), u"\n\nsize = 24\n");
}

// Taking back a module needs both the key and the registered pointer to match, so a module that
// lost the key can't remove the winner. Form names must match in case and full length. The search
// goes by id, not by order of registration: form 3 is found before form 5, which was added first,
// and form 5 is found once 3 is gone.
TEST_F(CommandBridgeTest, RegistriesKeepTheFirstModuleAndFindFormsExactly) {
  ScriptedModule impostor{u"qov.Application"};
  bridge.RegisterModule(u"qov.Application", &impostor);
  EXPECT_EQ(bridge.Modules().at(u"qov.Application"), &application);
  // Taking back a registration that lost leaves the first one in place.
  bridge.UnregisterModule(u"qov.Application", &impostor);
  EXPECT_EQ(bridge.Modules().at(u"qov.Application"), &application);
  bridge.UnregisterModule(u"qov.Application", &application);
  EXPECT_FALSE(bridge.Modules().contains(u"qov.Application"));

  FakeForm a{u"twin"}, b{u"twin"}, c{u"Twin"};
  bridge.RegisterForm(5, &b);
  bridge.RegisterForm(3, &a);
  bridge.RegisterForm(4, &c);
  EXPECT_EQ(bridge.FindFormByName(u"twin"), &a);  // lowest id first
  EXPECT_EQ(bridge.FindFormByName(u"Twin"), &c);
  EXPECT_EQ(bridge.FindFormByName(u"twi"), nullptr);
  EXPECT_EQ(bridge.FindForm(4), &c);
  EXPECT_TRUE(bridge.UnregisterForm(3));
  EXPECT_FALSE(bridge.UnregisterForm(3));
  EXPECT_EQ(bridge.FindForm(3), nullptr);
  EXPECT_EQ(bridge.FindFormByName(u"twin"), &b);
}

// Until the pump flag is set, PollModules leaves the modules alone. Afterwards each call polls
// each module once, so two calls give 2, also for the fixture's own module. The null entry checks
// that the walk passes over a key without a module.
TEST_F(CommandBridgeTest, PollingWalksModulesInKeyOrderOnlyWhilePumping) {
  ScriptedModule zeta{u"qov.Zeta"}, alpha{u"qov.Alpha"};
  bridge.RegisterModule(u"qov.Zeta", &zeta);
  bridge.RegisterModule(u"qov.Alpha", &alpha);
  bridge.RegisterModule(u"qov.Null", nullptr);
  bridge.PollModules();
  EXPECT_EQ(alpha.polls + zeta.polls + application.polls, 0);
  bridge.SetPumpFlag(true);
  bridge.PollModules();
  bridge.PollModules();
  EXPECT_EQ(alpha.polls, 2);
  EXPECT_EQ(zeta.polls, 2);
  EXPECT_EQ(application.polls, 2);
}

// Shared log of what the shutdown did, in order.
struct ShutdownLog {
  Strings events;
};

class LoggingModule : public ScriptedModule {
 public:
  LoggingModule(std::u16string_view n, ShutdownLog& log) : ScriptedModule(n), log_(log) {}
  void Shutdown() override {
    // Logged before the base call, which keeps the count of shutdowns.
    log_.events.push_back(u"shutdown " + std::u16string(FromExt(name)));
    ScriptedModule::Shutdown();
  }

 private:
  ShutdownLog& log_;
};

// Lists modules it doesn't own; they are locals of the test. Free and the destructor write
// separate entries, so the log shows that a library is freed before its object is destroyed.
class FakeLibrary : public LoadedLibrary {
 public:
  FakeLibrary(std::u16string label, std::vector<RuntimeModule*> modules, ShutdownLog& log)
      : label_(std::move(label)), modules_(std::move(modules)), log_(log) {}
  ~FakeLibrary() override { log_.events.push_back(u"destroy " + label_); }
  const std::vector<RuntimeModule*>& Modules() const override { return modules_; }
  bool Free() override {
    log_.events.push_back(u"free " + label_);
    return true;
  }

 private:
  std::u16string label_;
  std::vector<RuntimeModule*> modules_;
  ShutdownLog& log_;
};

class StopRecorder : public CommandThreadControl {
 public:
  explicit StopRecorder(ShutdownLog& log) : log_(log) {}
  bool Start() override { return true; }
  void Stop() override { log_.events.push_back(u"stop thread"); }

 private:
  ShutdownLog& log_;
};

// The command thread stops before any module goes. Then each library is finished before the next
// one starts: its modules shut down in the order of its own list, here B before A, then it is
// freed and destroyed. The fixture's application module belongs to no library, so it leaves the
// registry without a Shutdown call.
TEST_F(CommandBridgeTest, ShutdownUnloadsLibrariesInLoadOrderAndEmptiesTheRegistries) {
  ShutdownLog log;
  bridge.SetThreadControl(std::make_unique<StopRecorder>(log));
  LoggingModule first{u"qov.Extensions.A", log}, second{u"qov.Extensions.B", log}, third{u"qov.C", log};
  bridge.RegisterModule(u"qov.Extensions.A", &first);
  bridge.RegisterModule(u"qov.Extensions.B", &second);
  bridge.RegisterModule(u"qov.C", &third);
  bridge.AddExtensionLibrary(
      std::make_unique<FakeLibrary>(u"lib0", std::vector<RuntimeModule*>{&second, &first}, log));
  bridge.AddExtensionLibrary(
      std::make_unique<FakeLibrary>(u"lib1", std::vector<RuntimeModule*>{&third}, log));

  bridge.Shutdown();

  EXPECT_EQ(log.events,
            (Strings{u"stop thread", u"shutdown qov.Extensions.B", u"shutdown qov.Extensions.A", u"free lib0",
                     u"destroy lib0", u"shutdown qov.C", u"free lib1", u"destroy lib1"}));
  EXPECT_TRUE(bridge.Modules().empty());
  EXPECT_TRUE(bridge.Forms().empty());
  EXPECT_EQ(application.shutdowns, 0);  // built-in modules live on

  log.events.clear();
  // The first run has emptied the list of libraries, so no module is shut down and no library
  // freed twice.
  bridge.Shutdown();  // a second shutdown only asks the (stopped) thread to stop
  EXPECT_EQ(log.events, Strings{u"stop thread"});
  // The bridge is a fixture member and outlives this body. It would otherwise keep the recorder,
  // whose reference to log would then dangle.
  bridge.SetThreadControl(nullptr);  // the log ends with this test
}

// Stopping needs no successful start before it, so callers may stop without asking whether a
// thread ever ran.
TEST(CommandBridgeThread, StartWithoutAThreadControlFailsAndStopDoesNothing) {
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge(debug, boxes);
  EXPECT_FALSE(bridge.StartCommandThread());
  bridge.StopCommandThread();
}

}  // namespace
}  // namespace parlo

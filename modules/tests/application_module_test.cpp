/*
 * Runs the application module's methods by name against fakes and compares both the text answered
 * and the calls that reached the fakes. Forms, application, tray and system write to one shared
 * log, so a comparison also fixes the order of calls across them. A table covers the single calls;
 * separate tests follow for state that lasts over several calls, for a missing main form and for
 * calls from a second form.
 */
#include "modules/application_module.h"

#include <gtest/gtest.h>

#include "modules/tests/module_fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// The fakes and the log come from ModuleWorld, a base class, so they exist before the forms and
// the module that are built on them.
class ApplicationModuleTest : public ::testing::Test, protected ModuleWorld {
 protected:
  void SetUp() override {
    app.mainForm = &main;
    app.formCounter = 2;
    // The "stored" text equals the not-found answer on purpose: a caller can't tell the two apart.
    // "plain" exists only among the strings and not among the variables, which shows that
    // getSecureVar and getGlobalVar look in different places.
    app.strings = {{u"plain", u"v"}, {u"quoted", u"\"a\""}, {u"empty", u""}, {u"stored", u"qov_notfound"}};
    app.variables = {{u"quoted", u"\"a\""}};
    system.commandLine = {u"saver.scr", u"/s"};
    system.environment = {{u"PATH", u"C:\\Windows"}};
    bridge.RegisterForm(0, &main);
    bridge.RegisterForm(1, &help);
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // module without its methods.
    ASSERT_TRUE(module.Initialise());
  }

  // Without a form the call comes from the main form; pass one to test methods that act on their
  // caller.
  std::u16string Call(std::u16string_view method, const ArgumentList& args, FormInterface* form = nullptr) {
    return Invoke(module, method, args, form ? *form : main);
  }

  LoggingForm main{log, 0, u"main"};
  LoggingForm help{log, 1, u"help"};
  // Declared last, so it is destroyed first, while the forms and services it was given still
  // exist.
  ApplicationModule module{app, tray, system, bridge};
};

// An empty log is a check too: the call must have reached none of the fakes.
struct Row {
  const char16_t* method;
  ArgumentList args;
  std::u16string answer;
  Log log;
};

// Every method with too few arguments answers its default and does nothing; with enough it does
// exactly what the log shows.
TEST_F(ApplicationModuleTest, EveryMethodAnswersAndActsAsItsRowSays) {
  // In the full createForm row the script gives the style second, but the application receives it
  // last. Its numbers are read leniently: " 10" becomes 10, "-20px" becomes -20 and "x" becomes 0.
  // Quotes inside an answer are written @q@, so "a" with its quotes comes back as @q@a@q@ within
  // the outer pair. getCMDParams answers an empty quoted text for index 0, the program itself,
  // just as for 2 and -1, which are out of range. Flags and "ask" match by exact case: "TRUE"
  // counts as false, and "Ask" leaves without a box.
  const std::vector<Row> rows = {
      // Too few arguments: the default, and nothing happens.
      {u"createForm", {u"a", u"b", u"c", u"1", u"2", u"3"}, u"false", {}},
      {u"delay", {}, u"", {}},
      {u"exitWithCode", {}, u"", {}},
      {u"exitWithModalResult", {}, u"", {}},
      {u"getCMDParams", {}, u"", {}},
      {u"getEnvVar", {}, u"", {}},
      {u"getSecureVar", {}, u"\"qov_notfound\"", {}},
      {u"getGlobalVar", {}, u"\"qov_notfound\"", {}},
      {u"minimizeToTray", {}, u"", {}},
      {u"printVar", {u"text"}, u"", {}},
      {u"say", {}, u"", {}},
      {u"setEnvVar", {u"A"}, u"", {}},
      {u"shake", {}, u"", {}},
      {u"settitle", {}, u"", {}},
      {u"switchFullScreen", {}, u"", {}},
      // The methods that do nothing, whatever they are given.
      {u"bArray", {}, u"", {}},
      {u"deleteForm", {u"help"}, u"", {}},
      {u"doEvents", {}, u"", {}},
      {u"showTips", {u"x"}, u"", {}},
      {u"textAreaEnhance", {u"x"}, u"", {}},
      {u"getfilenameUnix", {}, u"", {}},
      {u"getpathUnix", {}, u"", {}},
      // Enough arguments.
      {u"createForm",
       {u"help2", u"tool", u"help.swf", u" 10", u"-20px", u"300", u"x"},
       u"true",
       {u"CreateForm help2 help.swf 10 -20 300 0 tool"}},
      {u"bringToFront", {}, u"", {u"SetTopmost true"}},
      {u"sendToBack", {}, u"", {u"SetTopmost false"}},
      {u"delay", {u"25"}, u"", {u"Sleep 25"}},
      {u"enableExitHandler", {}, u"", {u"form0.EnableExitHandler"}},
      {u"exit", {}, u"", {u"HideMainForm"}},
      {u"exit", {u"ask"}, u"", {u"HideMainForm"}},
      {u"exit", {u"Ask", u"Sure?"}, u"", {u"HideMainForm"}},
      {u"exitWithCode", {u"3"}, u"", {u"Exit 3"}},
      {u"exitWithModalResult", {u"ok"}, u"", {u"SetModalResult ok", u"form0.Hide"}},
      {u"getCMDParams", {u"1"}, u"\"/s\"", {}},
      {u"getCMDParams", {u"0"}, u"\"\"", {}},
      {u"getCMDParams", {u"2"}, u"\"\"", {}},
      {u"getCMDParams", {u"-1"}, u"\"\"", {}},
      {u"getEnvVar", {u"PATH"}, u"\"C:\\Windows\"", {}},
      {u"getEnvVar", {u"UNSET"}, u"", {}},
      {u"getSecureVar", {u"plain"}, u"\"v\"", {}},
      {u"getSecureVar", {u"quoted"}, u"\"@q@a@q@\"", {}},
      {u"getSecureVar", {u"empty"}, u"\"\"", {}},
      {u"getSecureVar", {u"stored"}, u"\"qov_notfound\"", {}},
      {u"getSecureVar", {u"missing"}, u"\"qov_notfound\"", {}},
      {u"getGlobalVar", {u"quoted"}, u"\"@q@a@q@\"", {}},
      {u"getGlobalVar", {u"plain"}, u"\"qov_notfound\"", {}},
      {u"maximize", {}, u"", {u"form0.Maximize"}},
      {u"minimize", {}, u"", {u"Tray.Minimize 0"}},
      {u"minimizeToTray", {u"true"}, u"", {u"Tray.ToTray true"}},
      {u"minimizeToTray", {u"TRUE"}, u"", {u"Tray.ToTray false"}},
      {u"printVar", {u"a\rb", u"true"}, u"", {u"Print a\rb doc=Saver dialog owned"}},
      {u"printVar", {u"a", u"yes"}, u"", {u"Print a doc=Saver silent owned"}},
      {u"restore", {}, u"", {u"Tray.Restore"}},
      {u"say", {u"hello"}, u"", {u"Speak hello"}},
      {u"setEnvVar", {u"A", u"1"}, u"", {u"SetEnv A=1"}},
      {u"shake", {u"5"}, u"", {u"form0.Shake 5"}},
      {u"getfilename", {}, u"Saver.scr", {}},
      {u"getfilenameUnicode", {}, u"Saver.scr", {}},
      {u"getpath", {}, u"C:\\Apps\\Saver.scr", {}},
      {u"getpathUnicode", {}, u"C:\\Apps\\Saver.scr", {}},
      {u"getisMinimized", {}, u"false", {}},
      {u"settitle", {u"New"}, u"", {u"SetTitle New"}},
      {u"getFormNames", {}, u"[\"main\",\"help\"]", {}},
      {u"switchFullScreen", {u"yes"}, u"", {}},
      {u"switchFullScreen", {u"false"}, u"", {}},
  };
  // All rows share one module, so a row must not leave behind state that a later one would notice;
  // the switchFullScreen rows here never turn the mode on.
  for (const Row& row : rows) {
    log.clear();
    // Names the failing row in the message; copying unit by unit into a narrow string works
    // because method names are plain ASCII.
    const std::string where =
        std::string(row.method, row.method + std::char_traits<char16_t>::length(row.method)) + " with " +
        std::to_string(row.args.size()) + " arguments";
    EXPECT_EQ(Call(row.method, row.args), row.answer) << where;
    EXPECT_EQ(log, row.log) << where;
  }
}

// A method added to the module needs its name added here too, as only listed names are looked up.
TEST_F(ApplicationModuleTest, RegistersAllThirtyFiveMethods) {
  const char16_t* names[] = {u"bArray",
                             u"createForm",
                             u"deleteForm",
                             u"bringToFront",
                             u"delay",
                             u"doEvents",
                             u"enableExitHandler",
                             u"exit",
                             u"exitWithCode",
                             u"exitWithModalResult",
                             u"getCMDParams",
                             u"getEnvVar",
                             u"getSecureVar",
                             u"maximize",
                             u"minimize",
                             u"minimizeToTray",
                             u"printVar",
                             u"restore",
                             u"say",
                             u"sendToBack",
                             u"setEnvVar",
                             u"shake",
                             u"showTips",
                             u"textAreaEnhance",
                             u"getGlobalVar",
                             u"getfilename",
                             u"getfilenameUnicode",
                             u"getfilenameUnix",
                             u"getisMinimized",
                             u"getpath",
                             u"getpathUnicode",
                             u"getpathUnix",
                             u"settitle",
                             u"getFormNames",
                             u"switchFullScreen"};
  for (const char16_t* name : names) EXPECT_NE(module.FindMethod(ToExt(name)), nullptr);
  // Lookup is by exact case: getfilename is registered, getFilename is not.
  EXPECT_EQ(module.FindMethod(ToExt(u"getFilename")), nullptr);
  EXPECT_EQ(Text(module.name), u"qov.Application");
  EXPECT_EQ(Text(module.author), u"Corvane");
  EXPECT_EQ(Text(module.version), u"1.0.0");
}

// The answers are the codes of SystemAccess::ShowMessageBox, where OK is 16, and not IDOK from
// windows.h, which is 1. Leaving shows as HideMainForm rather than Exit, which belongs to
// exitWithCode.
TEST_F(ApplicationModuleTest, ExitAskShowsTheBoxAndOnlyCancelKeepsRunning) {
  system.boxAnswer = 2;  // Cancel
  Call(u"exit", {u"ask", u"Leave now?"});
  EXPECT_EQ(log, (Log{u"Box Leave now? | Information | 516 owned"}));
  log.clear();
  system.boxAnswer = 16;  // OK
  Call(u"exit", {u"ask", u"Leave now?"});
  EXPECT_EQ(log, (Log{u"Box Leave now? | Information | 516 owned", u"HideMainForm"}));
}

TEST_F(ApplicationModuleTest, SwitchFullScreenSavesTheStyleOnceAndPutsItBack) {
  // Read before the first switch, so the last step is compared with the style the window started
  // with.
  const std::uint32_t framed = system.style;
  Call(u"switchFullScreen", {u"true"});
  Call(u"switchFullScreen", {u"true"});  // already on: the popup style is not saved over the frame
  EXPECT_TRUE(module.fullScreen());
  Call(u"switchFullScreen", {u"false"});
  EXPECT_FALSE(module.fullScreen());
  // Three entries belong to switching on and three to switching off; the repeated "true" adds
  // none. 2415919104 is 0x90000000, WS_POPUP with WS_VISIBLE. On the way back the frame change
  // comes last, after the old style is set, so that the border is worked out from that style.
  EXPECT_EQ(log, (Log{u"SetStyle 2415919104", u"form0.Maximize", u"Topmost on", u"form0.Restore",
                      u"SetStyle " + DecimalText(framed), u"Topmost off frame"}));
}

TEST_F(ApplicationModuleTest, MainFormMethodsWithoutAMainFormDoNothing) {
  // The main form object is still the caller here, so the empty results show that these methods
  // ask the application for its main form and don't fall back on the calling one.
  app.mainForm = nullptr;
  // Empty text, not "false": without a main form there is no state to tell.
  EXPECT_EQ(Call(u"getisMinimized", {}), u"");
  Call(u"shake", {u"3"});
  Call(u"switchFullScreen", {u"true"});
  EXPECT_TRUE(log.empty());
  // The flag stays off when nothing was switched, so a later "true" with a main form still does
  // its work.
  EXPECT_FALSE(module.fullScreen());
  app.mainForm = &main;
  main.windowState = u"min";
  EXPECT_EQ(Call(u"getisMinimized", {}), u"true");
}

TEST_F(ApplicationModuleTest, CallingFormAndRegisteredFormsDecide) {
  Call(u"minimize", {}, &help);
  Call(u"exitWithModalResult", {u"done"}, &help);
  Call(u"shake", {u"2"}, &help);  // always the main form
  // minimize and exitWithModalResult act on the caller, form 1. The result is set before the form
  // is hidden, so it is in place by the time the form goes away.
  EXPECT_EQ(log, (Log{u"Tray.Minimize 1", u"SetModalResult done", u"form1.Hide", u"form0.Shake 2"}));

  // With the counter at 4, ids 0 to 3 are tried and the gap at 2 is skipped, without an empty name
  // in the list.
  app.formCounter = 4;  // form 2 was never registered, form 3 is
  LoggingForm quoted{log, 3, u"say \"hi\""};
  bridge.RegisterForm(3, &quoted);
  EXPECT_EQ(Call(u"getFormNames", {}), u"[\"main\",\"help\",\"say @q@hi@q@\"]");
  bridge.UnregisterForm(0);
  bridge.UnregisterForm(1);
  // Form 3 is a local of this test while the bridge belongs to the fixture and outlives it, so its
  // registration has to end here.
  bridge.UnregisterForm(3);
  // The counter is still 4, so the empty list shows that registration decides, not the number of
  // forms created.
  EXPECT_EQ(Call(u"getFormNames", {}), u"[]");
}

}  // namespace
}  // namespace parlo

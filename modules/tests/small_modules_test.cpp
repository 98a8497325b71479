// The Screensaver and Timer modules' methods, the tick texts, the exit-on-input rules, and the
// registration of the built-in modules.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/built_in_modules.h"
#include "modules/exit_on_input.h"
#include "modules/screensaver_module.h"
#include "modules/tests/module_fakes.h"
#include "modules/timer_module.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Each method gets the five values in turn and the log must hold one setter call for each, so the
// comparison is exact: "True" and "1" count as off, just like the empty text. The extra argument
// "ignored" has no effect.
TEST(ScreensaverModule, OnlyExactlyTrueTurnsAFlagOnAndNoArgumentChangesNothing) {
  Log log;
  LoggingForm form{log, 0, u"main"};
  ScreensaverModule module;
  ASSERT_TRUE(module.Initialise());
  for (const char16_t* method : {u"mouseMoveExits", u"keyPressExits"})
    for (const char16_t* value : {u"true", u"True", u"1", u"", u"false"})
      EXPECT_EQ(Invoke(module, method, {value, u"ignored"}, form), u"");
  // Calls with an empty list add nothing to the log. If they were taken as "off", the exact
  // comparison below would find twelve entries instead of ten.
  Invoke(module, u"mouseMoveExits", {}, form);
  Invoke(module, u"keyPressExits", {}, form);
  const Log expected = {u"form0.SetMouseMoveExits true",  u"form0.SetMouseMoveExits false",
                        u"form0.SetMouseMoveExits false", u"form0.SetMouseMoveExits false",
                        u"form0.SetMouseMoveExits false", u"form0.SetKeyPressExits true",
                        u"form0.SetKeyPressExits false",  u"form0.SetKeyPressExits false",
                        u"form0.SetKeyPressExits false",  u"form0.SetKeyPressExits false"};
  EXPECT_EQ(log, expected);
}

// The steps share one state and build on each other: the first mouse move fixes the reference
// point that the later moves are measured against, so their order matters.
TEST(ExitOnInput, ForwardsOnlyForScreenSaversByTheFlagsAndTheReferencePoint) {
  using namespace exit_on_input;
  FormState state;  // key press off, mouse move on
  EXPECT_EQ(OnKeyDown(1, state), Forward::kNothing);
  state.keyPressExits = true;
  // With the flag on, type 1 forwards the key and type 2 still does not, so the flag alone is not
  // enough.
  EXPECT_EQ(OnKeyDown(1, state), Forward::kKeyPress);
  EXPECT_EQ(OnKeyDown(2, state), Forward::kNothing);

  EXPECT_EQ(OnMouseMove(1, state, {300, 200}), Forward::kNothing);  // takes the reference point
  EXPECT_EQ(state.reference.x, 300);
  // Against the reference (300, 200) a move counts only when both coordinates differ: (301, 200)
  // and (300, 201) forward nothing, while (301, 201) does.
  EXPECT_EQ(OnMouseMove(1, state, {301, 200}), Forward::kNothing);  // y unchanged
  EXPECT_EQ(OnMouseMove(1, state, {300, 201}), Forward::kNothing);  // x unchanged
  EXPECT_EQ(OnMouseMove(1, state, {301, 201}), Forward::kMouseMove);
  // Both coordinates are off the reference and the flag is on, so application type 0 is what holds
  // this move back.
  EXPECT_EQ(OnMouseMove(0, state, {310, 210}), Forward::kNothing);

  // A click is reported as kMouseMove, not as a kind of its own, and only when the last argument
  // is 0.
  EXPECT_EQ(OnLeftButtonDown(1, state, 0), Forward::kMouseMove);
  EXPECT_EQ(OnLeftButtonDown(1, state, 1), Forward::kNothing);
  EXPECT_EQ(OnLeftButtonDown(1, state, 2), Forward::kNothing);
  // One flag governs clicks and moves alike. The point (400, 400) differs from the reference in
  // both coordinates, so only the cleared flag can explain the silence.
  state.mouseMoveExits = false;
  EXPECT_EQ(OnLeftButtonDown(1, state, 0), Forward::kNothing);
  EXPECT_EQ(OnMouseMove(1, state, {400, 400}), Forward::kNothing);
}

// A timer that records its starts and stops; its ticks are driven by the test.
class ScriptedTimer : public MultimediaTimer {
 public:
  // The log is held by reference and written to even in the destructor, so it must outlive the
  // timer.
  ScriptedTimer(const CommandBridge& bridge, std::int32_t formId, Log& log)
      : MultimediaTimer(bridge, formId), log_(log) {}
  // Logs the id given to Start, which lets a test tell when the module really lets go of a timer
  // and not just when it stops it.
  ~ScriptedTimer() override { log_.push_back(u"destroyed " + DecimalText(timerId_)); }
  // No clock is started. Tick stays the inherited one, so a test that calls it runs the real event
  // and counting code.
  void Start(std::int32_t id, std::int32_t interval, bool periodic) override {
    timerId_ = id;
    running = true;
    log_.push_back(u"start " + DecimalText(id) + u" " + DecimalText(interval) +
                   (periodic ? u" periodic" : u" once") + u" form" + DecimalText(formId_));
  }
  void Stop() override {
    running = false;
    log_.push_back(u"stop " + DecimalText(timerId_));
  }
  bool running = false;

 private:
  Log& log_;
};

class TimerModuleTest : public ::testing::Test {
 protected:
  // The form goes into the bridge under 4, the same id the form itself carries, because a timer is
  // made with the form's id and looks the form up by it at each tick. Initialise has to run before
  // any Invoke, since it adds the methods.
  void SetUp() override {
    bridge.RegisterForm(4, &form);
    ASSERT_TRUE(module.Initialise());
  }
  // The cast holds because the fixture's factory makes nothing but ScriptedTimer. An id that is
  // not in the table makes at() throw, which fails the test.
  ScriptedTimer& TimerOf(std::int32_t id) { return static_cast<ScriptedTimer&>(*module.timers().at(id)); }

  // Declaration order matters here. Members are destroyed in reverse, so the module and its timers
  // go first, while the log they write to and the bridge they refer to still exist.
  Log log;
  LoggingForm form{log, 4, u"clock"};
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  // The lambda reads bridge and log through this when "start" calls it, by which time the whole
  // fixture has been built.
  TimerModule module{
      [this](std::int32_t formId) { return std::make_unique<ScriptedTimer>(bridge, formId, log); }};
};

TEST_F(TimerModuleTest, StartReadsItsThreeArgumentsAndOnlyFalseIsOneShot) {
  // Two arguments are one too few: the method returns before it asks the factory for a timer, so
  // the table stays empty.
  EXPECT_EQ(Invoke(module, u"start", {u"1", u"20"}, form), u"");
  EXPECT_TRUE(module.timers().empty());
  // The number is read leniently: " 20ms" gives 20 and "x" gives 0. For the third argument "yes",
  // the empty text and "False" all mean periodic, as only the exact text "false" is compared. The
  // five ids differ, so no start replaces an earlier timer.
  Invoke(module, u"start", {u"1", u" 20ms", u"true"}, form);
  Invoke(module, u"start", {u"2", u"x", u"yes"}, form);
  Invoke(module, u"start", {u"-3", u"5", u""}, form);
  Invoke(module, u"start", {u"4", u"5", u"false"}, form);
  Invoke(module, u"start", {u"5", u"5", u"False"}, form);
  EXPECT_EQ(log, (Log{u"start 1 20 periodic form4", u"start 2 0 periodic form4", u"start -3 5 periodic form4",
                      u"start 4 5 once form4", u"start 5 5 periodic form4"}));
}

TEST_F(TimerModuleTest, StopKeepsEntriesAndARestartReplacesTheOldTimerFirst) {
  Invoke(module, u"start", {u"2", u"10", u"true"}, form);
  Invoke(module, u"start", {u"3", u"10", u"true"}, form);
  log.clear();
  // Neither an unknown id nor a missing argument may reach a timer, hence the empty log.
  Invoke(module, u"stop", {u"9"}, form);  // never started
  Invoke(module, u"stop", {}, form);
  EXPECT_TRUE(log.empty());
  Invoke(module, u"stop", {u"2"}, form);
  EXPECT_EQ(module.timers().size(), 2u);
  EXPECT_FALSE(TimerOf(2).running);
  // Timer 2 is stopped a second time here, since its entry is still in the table. Stopping must
  // therefore be repeatable.
  Invoke(module, u"stopAll", {}, form);
  EXPECT_FALSE(TimerOf(3).running);
  EXPECT_EQ(module.timers().size(), 2u);
  log.clear();
  // The log order is the point: the old timer 2 is stopped and destroyed before the new one
  // starts, so two timers never run under one id.
  Invoke(module, u"start", {u"2", u"30", u"false"}, form);
  EXPECT_EQ(log, (Log{u"stop 2", u"destroyed 2", u"start 2 30 once form4"}));
  // The count belongs to the timer object, so a restarted id counts from 0 again.
  EXPECT_EQ(TimerOf(2).tickCount(), 0);
  log.clear();
  module.Shutdown();
  EXPECT_TRUE(module.timers().empty());
  EXPECT_EQ(module.FindMethod(ToExt(u"start")), nullptr);
  // Every timer is stopped before any is destroyed; the table's destruction order is its own.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 2), (Log{u"stop 2", u"stop 3"}));
  // Only the second half is sorted. The stops are compared in order because the table is a
  // std::map and is walked by ascending id: 2, then 3.
  std::sort(log.begin() + 2, log.end());
  EXPECT_EQ(Log(log.begin() + 2, log.end()), (Log{u"destroyed 2", u"destroyed 3"}));
}

TEST_F(TimerModuleTest, TicksRaiseBothEventsWithCountsFromZeroAndCountWithoutTheForm) {
  Invoke(module, u"start", {u"7", u"10", u"true"}, form);
  log.clear();
  ScriptedTimer& timer = TimerOf(7);
  timer.Tick();
  timer.Tick();
  // Each tick gives two lines, first the direct call and then the event. In the event text every
  // "{}" that Tick wrote has become "!}}v{}!", and the two in a row leave an empty part before
  // "count".
  EXPECT_EQ(log, (Log{u"form4.SetCallVariable onAppTimer7 0",
                      u"form4.SetCallVariable qov.__dispatchEvent "
                      u"Timer7!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>0",
                      u"form4.SetCallVariable onAppTimer7 1",
                      u"form4.SetCallVariable qov.__dispatchEvent "
                      u"Timer7!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>1"}));
  log.clear();
  // The third tick finds no form but still moves the count from 2 to 3, so the next tick that is
  // heard reports 3 and the movie can notice the gap.
  bridge.UnregisterForm(4);
  timer.Tick();  // counted, nothing raised
  EXPECT_TRUE(log.empty());
  bridge.RegisterForm(4, &form);
  form.eiReady = true;  // the direct call goes through ExternalInterface; the event never does
  timer.Tick();
  EXPECT_EQ(
      log, (Log{u"form4.InvokeXml <invoke name=\"QOVAS3EVENTCALLBACK\"><arguments><string>onAppTimer7!}}v{}!3"
                u"</string></arguments></invoke>",
                u"form4.SetCallVariable qov.__dispatchEvent "
                u"Timer7!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>3"}));
}

// The ModuleWorld base is built before the members below, so what it supplies is ready when the
// modules are constructed from it.
class BuiltInModulesTest : public ::testing::Test, protected ModuleWorld {
 protected:
  // Keeps the order in which the modules are returned, so the comparisons below check that order
  // as well as the names.
  std::vector<std::u16string> Names(std::int32_t type) {
    std::vector<std::u16string> names;
    for (RuntimeModule* m : modules.ForApplicationType(type)) names.push_back(Text(m->name));
    return names;
  }
  class NoLockLibrary final : public KioskHost {
   public:
    // Reports success without touching the entries; these tests only list and register modules.
    bool LoadLockLibrary(LockLibraryEntries&) override { return true; }
    std::u16string TemporaryFolder() override { return {}; }
    std::u16string CurrentDirectory() override { return {}; }
    void ChangeDirectory(std::u16string_view) override {}
  } kiosk;
  // Comes after kiosk, which it is given. The timer factory returns null, so a "start" through
  // this module would leave the table empty.
  BuiltInModules modules{app, tray, system, bridge, [](std::int32_t) { return nullptr; }, kiosk};
};

TEST_F(BuiltInModulesTest, TheApplicationTypeDecidesWhichModulesExist) {
  const std::vector<std::u16string> saver = {u"qov.Application", u"qov.Application.Library",
                                             u"qov.Application.Screensaver", u"qov.Application.Timer"};
  const std::vector<std::u16string> other = {u"qov.Application", u"qov.Application.Library",
                                             u"qov.Application.Timer"};
  // Type 1 adds the Screensaver module and type 2 the Kiosk module to the three common ones. Type
  // 3 gets the same list as type 0.
  EXPECT_EQ(Names(1), saver);
  EXPECT_EQ(Names(0), other);
  EXPECT_EQ(Names(2), (std::vector<std::u16string>{u"qov.Application", u"qov.Application.Kiosk",
                                                   u"qov.Application.Library", u"qov.Application.Timer"}));
  EXPECT_EQ(Names(3), other);
  for (RuntimeModule* m : modules.ForApplicationType(1)) {
    EXPECT_EQ(Text(m->author), u"Corvane");
    EXPECT_EQ(Text(m->version), u"1.0.0");
  }
}

TEST_F(BuiltInModulesTest, RegistrationKeepsAnEarlierExtensionAndStopsAtAFailingModule) {
  ScriptedModule extension{u"qov.Application"};
  // Takes the name before the built-in modules are registered, so the two compete for it.
  bridge.RegisterModule(u"qov.Application", &extension);
  ASSERT_TRUE(RegisterModules(bridge, modules.ForApplicationType(1)));
  EXPECT_EQ(bridge.Modules().at(u"qov.Application"), &extension);
  EXPECT_EQ(bridge.Modules().at(u"qov.Application.Timer"), &modules.timer());
  // Four entries: the extension, which kept its name, plus Library, Screensaver and Timer. A name
  // already taken is passed over and does not make the registration fail.
  EXPECT_EQ(bridge.Modules().size(), 4u);

  class Failing final : public BuiltInModule {
   public:
    Failing() : BuiltInModule(u"qov.Failing") {}
    ~Failing() { Destroy(); }
    bool Initialise() override { return false; }
  } failing;
  // Placed behind the failing module in the list, it shows that registration ends at the failure
  // instead of skipping to the next module.
  ScriptedModule after{u"qov.After"};
  EXPECT_FALSE(RegisterModules(bridge, {&failing, &after}));
  EXPECT_EQ(bridge.Modules().count(u"qov.Failing"), 0u);
  EXPECT_EQ(bridge.Modules().count(u"qov.After"), 0u);
}

}  // namespace
}  // namespace parlo

// The Windows halves of the built-in modules under Wine: multimedia timers ticking into a form,
// the environment, the real command line, the exit box pressed by a helper thread, full screen on
// a real window, printing without a printer, and extraction to real folders.
#include <windows.h>
// after windows.h, which it needs
#include <commdlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "modules/application_module.h"
#include "modules/library_module.h"
#include "modules/multimedia_timer_win.h"
#include "modules/system_access_win.h"
#include "modules/tests/application_rig_win.h"
#include "modules/tests/module_fakes.h"
#include "support/tests/press_box_win.h"
#include "support/tests/pump_until_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Callers end the prefix with a space where a timer's id comes last; without it "onAppTimer2"
// would also count the lines of a timer 20.
std::size_t Count(const Log& log, std::u16string_view prefix) {
  return std::count_if(log.begin(), log.end(),
                       [&](const std::u16string& line) { return line.starts_with(prefix); });
}

// A tick travels from the timer through the bridge to the form registered as 0, whose
// SetCallVariable writes it to the log. The tests pump until enough lines have arrived and then
// read the log.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ticks for an unregistered form raise nothing, so this has to happen before a timer is
    // started.
    bridge.RegisterForm(0, &form);
    ASSERT_TRUE(module.Initialise());
  }
  void Start(const char16_t* id, const char16_t* interval, const char16_t* periodic) {
    Invoke(module, u"start", {id, interval, periodic}, form);
  }
  // Waits for `ticks` more ticks of timer 9, the clock the negative checks measure time by.
  bool WaitForClock(std::size_t ticks) {
    // The target is counted from the lines already present: with 4 logged, waiting for 10 more
    // ends at 14. Timer 9 must be running, or the count never grows.
    const std::size_t target = Count(log, u"form0.SetCallVariable onAppTimer9 ") + ticks;
    return PumpUntil([&] { return Count(log, u"form0.SetCallVariable onAppTimer9 ") >= target; });
  }
  // Returns what follows the prefix in each matching line, in log order, which for the tick
  // prefixes is the bare tick number.
  std::vector<std::u16string> Ticks(std::u16string_view prefix) {
    std::vector<std::u16string> ticks;
    for (const auto& line : log)
      if (line.starts_with(prefix)) ticks.push_back(line.substr(prefix.size()));
    return ticks;
  }

  // The module is declared last and so destroyed first, while the bridge and the form its timers
  // report to still exist.
  Log log;
  LoggingForm form{log, 0, u"main"};
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  TimerModule module{MakeMultimediaTimerFactory(bridge)};
};

TEST_F(TimerTest, PeriodicTimerCountsFromZeroOnBothEventsAndStopsForGood) {
  Start(u"2", u"20", u"true");
  ASSERT_TRUE(PumpUntil([&] { return Count(log, u"form0.SetCallVariable onAppTimer2 ") >= 3; }));
  const auto direct = Ticks(u"form0.SetCallVariable onAppTimer2 ");
  // Each tick is also raised as an event, and this prefix ends right before the count, so both
  // lists hold plain numbers and can be compared with the same values.
  const auto events = Ticks(
      u"form0.SetCallVariable qov.__dispatchEvent Timer2!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>");
  // The wait above was only for the direct calls, so the size is checked before three events are
  // taken.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(direct.begin(), direct.begin() + 3),
            (std::vector<std::u16string>{u"0", u"1", u"2"}));
  EXPECT_EQ(std::vector<std::u16string>(events.begin(), events.begin() + 3),
            (std::vector<std::u16string>{u"0", u"1", u"2"}));

  Invoke(module, u"stop", {u"2"}, form);
  // Ticks logged up to this point are allowed; the check below is that none is added afterwards.
  const std::size_t afterStop = Count(log, u"form0.SetCallVariable onAppTimer2 ");
  Start(u"9", u"15", u"true");
  ASSERT_TRUE(WaitForClock(10));  // ten periods of timer 2 and more
  EXPECT_EQ(Count(log, u"form0.SetCallVariable onAppTimer2 "), afterStop);
  EXPECT_EQ(module.timers().count(2), 1u);  // stopped, still in the table

  // With the old lines gone, the first tick found below must come from the restarted timer.
  log.clear();
  Start(u"2", u"20", u"true");  // a restart counts from 0 again
  ASSERT_TRUE(PumpUntil([&] { return Count(log, u"form0.SetCallVariable onAppTimer2 ") >= 2; }));
  EXPECT_EQ(Ticks(u"form0.SetCallVariable onAppTimer2 ").front(), u"0");
  Invoke(module, u"stopAll", {}, form);
}

TEST_F(TimerTest, OneShotFiresOnceAndARestartedIdNeverFiresItsOldTimer) {
  Start(u"9", u"15", u"true");
  Start(u"4", u"10", u"false");
  Start(u"5", u"60", u"true");
  Start(u"5", u"5000", u"true");  // replaces the 60 ms timer before it can fire
  // Twelve ticks of 15 ms are nominally 180 ms, enough for a second shot of the 10 ms timer or for
  // three ticks of the replaced 60 ms one to show, and far short of the 5000 ms of its successor.
  ASSERT_TRUE(WaitForClock(12));
  EXPECT_EQ(Ticks(u"form0.SetCallVariable onAppTimer4 "), std::vector<std::u16string>{u"0"});
  EXPECT_EQ(Count(log, u"form0.SetCallVariable onAppTimer5 "), 0u);

  // Ticks for a form that is gone raise nothing but are counted.
  bridge.UnregisterForm(0);
  // The reference points into the module's table, so it may be used only until Shutdown empties
  // it.
  const MultimediaTimer& clock = *module.timers().at(9);
  const std::int32_t before = clock.tickCount();
  const std::size_t raised = log.size();
  // WaitForClock cannot be used here, because it counts log lines and none are added once the form
  // is unregistered. The timer's own counter is read instead.
  ASSERT_TRUE(PumpUntil([&] { return clock.tickCount() >= before + 3; }));
  EXPECT_EQ(log.size(), raised);
  module.Shutdown();
  EXPECT_TRUE(module.timers().empty());
}

// A form whose window is a real one, so the style and the topmost state can be read back.
class WindowForm : public LoggingForm {
 public:
  // The window is not owned by the form; the test that creates it destroys it.
  WindowForm(Log& log, HWND window) : LoggingForm(log, 0, u"main"), window_(window) {}
  WindowHandle GetWindow() override { return window_; }

 private:
  HWND window_;
};

// The test bodies are classes derived from this one, so protected inheritance is enough to give
// them the rig's module, log and Call.
class ApplicationWinTest : public ::testing::Test, protected ApplicationRig {
 protected:
  void SetUp() override { ASSERT_TRUE(module.Initialise()); }
};

TEST_F(ApplicationWinTest, EnvironmentVariablesAreReadWholeAndSet) {
  wchar_t path[4096] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"PATH", path, 4096), 0u);
  EXPECT_EQ(Call(u"getEnvVar", {u"PATH"}), u"\"" + FromWide(path) + u"\"");
  // An unset variable answers nothing at all, while a value that was found comes back in quotes.
  EXPECT_EQ(Call(u"getEnvVar", {u"PARLO_SURELY_UNSET"}), u"");

  // At 5000 characters the value is longer than the 4096 that the buffer above holds, so a read
  // through one fixed buffer of that size would not return it whole.
  const std::u16string longValue(5000, u'x');
  Call(u"setEnvVar", {u"PARLO_LONG", longValue});
  EXPECT_EQ(Call(u"getEnvVar", {u"PARLO_LONG"}), u"\"" + longValue + u"\"");
  // A short value after a long one shows that no tail of the old text is left.
  Call(u"setEnvVar", {u"PARLO_LONG", u"short"});
  EXPECT_EQ(Call(u"getEnvVar", {u"PARLO_LONG"}), u"\"short\"");
}

TEST_F(ApplicationWinTest, ExitAskCancelKeepsRunningAndOkHidesTheMainForm) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  WindowForm calling{log, owner};
  // Cancel comes first and must leave the log empty; OK must add the hiding of the main form and
  // nothing else.
  for (int press : {IDCANCEL, IDOK}) {
    log.clear();
    BoxSeen seen;
    // The helper has to be started before the call, since the box blocks this thread until a
    // button is pressed.
    std::thread helper = PressLater(L"Information", press, seen);
    Invoke(module, u"exit", {u"ask", u"Leave the show?"}, calling);
    // What the helper saw may be read only after it has ended, and a thread object that is still
    // joinable would end the program when destroyed.
    helper.join();
    EXPECT_EQ(seen.message, L"Leave the show?");
    EXPECT_EQ(seen.buttons,
              (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}));
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(log, press == IDOK ? Log{u"HideMainForm"} : Log{});
  }
  DestroyWindow(owner);
}

TEST_F(ApplicationWinTest, SwitchFullScreenTwiceThenFalsePutsTheFirstStyleBack) {
  HWND window = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  // The style is read back from the window rather than taken from the creation flags, because the
  // system may add bits of its own.
  const LONG framed = GetWindowLongW(window, GWL_STYLE);
  WindowForm form{log, window};
  app.mainForm = &form;
  Call(u"switchFullScreen", {u"true"});
  // The system keeps WS_CLIPSIBLINGS on every top-level window.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~DWORD(WS_CLIPSIBLINGS),
            DWORD(WS_POPUP | WS_VISIBLE));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The window is already full screen here. If this second call saved the current style again, the
  // following "false" would bring back the bare popup instead of the frame.
  Call(u"switchFullScreen", {u"true"});
  Call(u"switchFullScreen", {u"false"});
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), framed);
  EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // One Maximize for two calls with "true" shows that the second did not maximise again.
  EXPECT_EQ(log, (Log{u"form0.Maximize", u"form0.Restore"}));
  DestroyWindow(window);
}

TEST_F(ApplicationWinTest, PrintVarWithoutAPrinterDoesNothing) {
  // This prefix has no printer: the silent road finds no default printer and stops there.
  PRINTDLGW probe = {};
  probe.lStructSize = sizeof probe;
  // With PD_RETURNDEFAULT the call looks up the default printer without showing a dialog, and it
  // needs the two device handles null, as the zeroed structure leaves them.
  probe.Flags = PD_RETURNDC | PD_RETURNDEFAULT;
  ASSERT_FALSE(PrintDlgW(&probe)) << "a printer is installed; this test checks the road without one";
  EXPECT_EQ(Call(u"printVar", {u"one\rtwo\rthree", u"false"}), u"");
  // "#32770" is the window class of standard dialogs, so finding none shows that no print dialog
  // or message box was left open.
  EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr);
}

TEST(CommandLine, TheRealCommandLineIsSplitAndIndexZeroIsNeverAnswered) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A process gets its command line when it starts, so a separate program is run with a known one;
  // it is expected beside this test's executable.
  const std::wstring probe =
      (std::filesystem::path(self).parent_path() / L"modules_command_line_probe.exe").wstring();
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
  // The pipe was created with both ends inheritable, but the child needs just the writing one.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into this buffer, so it must be an array and not a literal. The
  // program to run is given separately, so the first word need not be its name.
  wchar_t commandLine[] = L"saver.scr /s";
  ASSERT_TRUE(CreateProcessW(probe.c_str(), commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process));
  // The child has its own copy now. If this one stayed open, the reading loop below would never
  // see the end of the pipe.
  CloseHandle(write);
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) output.append(buffer, got);
  // The output is read to its end before this wait; the other way round, a child blocked on a full
  // pipe could not finish.
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(read);
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  // The program name "saver.scr" appears nowhere in the answers, only "/s" does, between two empty
  // ones.
  EXPECT_EQ(output, "\"\"\n\"/s\"\n\"\"\n");
}

class LibraryWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::filesystem::path(temp) / L"parlo_library_win_test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / L"exec" / L"sub");
    std::filesystem::create_directories(root / L"out");
    // The current directory belongs to the whole process, so it is kept here for TearDown to put
    // back.
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW((root / L"exec").c_str());
    app.files = {{u"a.txt", EmbeddedBlob("alpha")}, {u"b.bin", EmbeddedBlob(std::string("b\0b", 3))}};
    ASSERT_TRUE(module.Initialise());
  }
  void TearDown() override {
    // This must come before the removal, as Windows does not delete a folder that is a process's
    // current directory.
    SetCurrentDirectoryW(previous);
    std::filesystem::remove_all(root);
  }
  void Call(std::u16string_view method, const ArgumentList& args) { Invoke(module, method, args, form); }
  static std::u16string Path(const std::filesystem::path& p) { return p.u16string(); }

  std::filesystem::path root;
  wchar_t previous[MAX_PATH] = {};
  Log log;
  LoggingForm form{log, 0, u"main"};
  FakeApplication app{log};
  // This is the real system access, so the execution path follows the actual current directory.
  WindowsSystemAccess system;
  LibraryModule module{app, system};
};

TEST_F(LibraryWinTest, ExtractAllWritesTheSamePlacesWithOrWithoutTheBackslash) {
  Call(u"extractAllToDir", {Path(root / L"out")});
  EXPECT_EQ(FileText(root / L"out" / L"a.txt"), "alpha");
  // The folder is emptied so that files from the first call cannot make the second one pass.
  std::filesystem::remove_all(root / L"out");
  std::filesystem::create_directories(root / L"out");
  Call(u"extractAllToDir", {Path(root / L"out") + u"\\"});
  EXPECT_EQ(FileText(root / L"out" / L"a.txt"), "alpha");
  EXPECT_EQ(FileText(root / L"out" / L"b.bin"), std::string("b\0b", 3));
  // Exactly the two embedded files are there. Without a separator "a.txt" would have landed beside
  // the folder as "outa.txt".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / L"out"), {}), 2);

  Call(u"extractAllToDir", {Path(root / L"missing")});  // silent, and creates no folder
  Call(u"extractAllToDir", {u""});
  EXPECT_FALSE(std::filesystem::exists(root / L"missing"));
}

TEST_F(LibraryWinTest, ExecutionPathIsTheCurrentDirectoryAtEachCall) {
  Call(u"extractToExecPath", {u"a.txt", u"sub\\copy.txt"});
  EXPECT_EQ(FileText(root / L"exec" / L"sub" / L"copy.txt"), "alpha");
  // Neither a missing subfolder nor an empty file name may produce a file; the count at the end
  // covers both.
  Call(u"extractToExecPath", {u"a.txt", u"nosuch\\copy.txt"});
  Call(u"extractToExecPath", {u"a.txt", u""});
  // The directory changes between two calls on the same module, so a path remembered from the
  // first one would send the files to exec.
  SetCurrentDirectoryW((root / L"out").c_str());
  Call(u"extractAllToExecPath", {});
  EXPECT_EQ(FileText(root / L"out" / L"b.bin"), std::string("b\0b", 3));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / L"exec"), {}), 1);  // just sub
}

}  // namespace
}  // namespace parlo

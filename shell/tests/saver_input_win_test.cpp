// Full-screen screen-saver runs in this process under Wine, through the real screen-saver library,
// with real X input from xdotool: the exit-on-input rules of the player window procedure as the
// Screensaver module switches them. The movie's scripts do not run yet, so the module is called
// through the bridge by the test, on the window thread, as the movie would call it.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/swf/tests/swf_builder.h"
#include "shell/application_host_win.h"
#include "shell/screen_saver_library_win.h"
#include "shell/tests/host_test_fixture_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int);

namespace parlo {
namespace {

constexpr UINT kRunOnWindowThread = WM_APP + 1;

// Runs a job sent by the driving thread on the window thread, inside the saver's message loop.
LRESULT CALLBACK JobWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunOnWindowThread) return (*reinterpret_cast<const std::function<LRESULT()>*>(lParam))();
  return DefWindowProcW(window, message, wParam, lParam);
}

// Real input through the X server: xdotool runs as a Unix program started from Wine. Its process
// cannot be waited for from here, so callers wait for what the input does.
void XDoTool(const std::wstring& arguments) {
  std::wstring command = L"/usr/bin/xdotool " + arguments;
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 10000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (GetTickCount() >= end) return false;
    Sleep(20);
  }
  return true;
}

POINT Cursor() {
  POINT p;
  GetCursorPos(&p);
  return p;
}

bool SaverRuns() { return FindWindowW(kSaverWindowClass, kSaverWindowTitle) != nullptr; }

// One run per process, as the real saver has: each test is a ctest entry of its own.
class SaverInputTest : public HostTest {
 public:
  SaverInputTest() : HostTest(u"parlo_saver_input_test") {}
  void SetUp() override {
    HostTest::SetUp();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = JobWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ParloSaverInputTestJobs";
    RegisterClassW(&wc);
    jobs_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                            nullptr);
    ASSERT_NE(jobs_, nullptr);
    WriteFile(u"movie.swf", swf::testing::SwfBuilder().Version(9).Label("main").Frames(3).Build());
  }
  void TearDown() override {
    DestroyWindow(jobs_);
    HostTest::TearDown();
  }

  // A saver whose one form fills the screen, with the given left-button mode.
  void WriteSaver(const char* leftButtonMode = "send") {
    WritePackageFile({{"applicationType", "screensaver"},
                      {"title", "Saver"},
                      {"forms", pack::Json::array({pack::Json{{"movie", "movie.swf"},
                                                              {"leftButtonMode", leftButtonMode}}})}});
  }

  LRESULT OnWindowThread(const std::function<LRESULT()>& job) {
    return SendMessageW(jobs_, kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&job));
  }
  // A call of the Screensaver module from the main form's movie.
  void CallModule(const char16_t* method, const char16_t* flag) {
    OnWindowThread([&] {
      Bridge().Dispatch(std::u16string(u"qov.Application.Screensaver.") + method, u"0",
                        std::u16string(u"&lt;{parlo}&gt;") + flag);
      return LRESULT(0);
    });
  }
  // Relative pointer moves, each waited for until the real cursor shows it.
  void Move(int dx, int dy) {
    const POINT before = Cursor();
    XDoTool(L"mousemove_relative -- " + std::to_wstring(dx) + L" " + std::to_wstring(dy));
    ASSERT_TRUE(WaitFor([&] {
      const POINT now = Cursor();
      return now.x == before.x + dx && now.y == before.y + dy;
    })) << "the pointer did not move";
  }
  // Input that must not end the run: the run is still there once the window thread has had time
  // to handle it (there is nothing to wait for when nothing happens).
  void ExpectStillRunning(const char* what) {
    Sleep(500);
    OnWindowThread([] { return LRESULT(0); });
    EXPECT_TRUE(SaverRuns()) << what;
  }

  // Runs "/s" on this thread while `drive` works from another; answers the run's exit code.
  int RunSaver(const std::function<void()>& drive) {
    XDoTool(L"mousemove 640 512");
    EXPECT_TRUE(WaitFor([] { return Cursor().x == 640 && Cursor().y == 512; }));
    std::thread driver([&] {
      const bool started = WaitFor([&] {
        return OnWindowThread([] {
          Form* main = Application().mainForm();
          return LRESULT(main && IsWindowVisible(main->window()) && main->playerWindow());
        });
      });
      EXPECT_TRUE(started) << "the saver's main form never showed";
      if (started) drive();
      // A step that failed may leave the run going: end it, so the loop below returns.
      if (HWND saver = FindWindowW(kSaverWindowClass, kSaverWindowTitle)) PostMessageW(saver, WM_CLOSE, 0, 0);
    });
    wchar_t line[] = L"/s";
    const int code = wWinMain(GetModuleHandleW(nullptr), nullptr, line, SW_SHOW);
    driver.join();
    return code;
  }

  HWND jobs_ = nullptr;
};

TEST_F(SaverInputTest, KeyPressEndsTheRunOnlyWithItsFlagAndMovesKeepItWhenSwitchedOff) {
  WriteSaver();
  bool endedByKey = false;
  EXPECT_EQ(RunSaver([&] {
              CallModule(u"mouseMoveExits", u"false");
              Move(40, 30);
              Move(-25, 20);
              ExpectStillRunning("pointer moves with mouseMoveExits off");
              XDoTool(L"key space");
              ExpectStillRunning("a key press while keyPressExits is off");
              CallModule(u"keyPressExits", u"yes");  // only exactly "true" switches it on
              XDoTool(L"key space");
              ExpectStillRunning("a key press after keyPressExits \"yes\"");
              CallModule(u"keyPressExits", u"true");
              XDoTool(L"key space");
              endedByKey = WaitFor([] { return !SaverRuns(); });
            }),
            0);
  EXPECT_TRUE(endedByKey) << "a key press with keyPressExits on ends the run";
}

// Moves along one axis only keep the run (the reference point's rule) while the real cursor goes
// far from where the run began, so the forwarded move of a click is judged to end it.
void LeftButtonRun(SaverInputTest& t, bool clickEnds) {
  bool ended = false;
  EXPECT_EQ(t.RunSaver([&] {
    t.CallModule(u"mouseMoveExits", u"false");
    t.CallModule(u"mouseMoveExits", u"true");
    t.Move(30, 0);
    t.Move(30, 0);
    t.ExpectStillRunning("moves along one axis");
    XDoTool(L"click 1");
    if (!clickEnds) {
      t.ExpectStillRunning("a click outside send mode");
      t.Move(10, 10);
    }
    ended = WaitFor([] { return !SaverRuns(); });
  }),
            0);
  EXPECT_TRUE(ended);
}

TEST_F(SaverInputTest, LeftButtonInSendModeEndsTheRun) {
  WriteSaver("send");
  LeftButtonRun(*this, true);
}

TEST_F(SaverInputTest, LeftButtonInIgnoreModeKeepsTheRunAndAMoveEndsIt) {
  WriteSaver("ignore");
  LeftButtonRun(*this, false);
}

}  // namespace
}  // namespace parlo

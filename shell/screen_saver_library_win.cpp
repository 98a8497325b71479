/*
 * Runs a screen saver as a process: wWinMain turns the command line into a mode, and each mode
 * that shows something registers its classes, creates a window or dialog and returns the exit
 * code. Window messages enter at SaverWindowProc, go on to ScreenSaverProc and reach the closing
 * rules in DefScreenSaverProc when the saver leaves them unhandled. The file-level variables tie
 * these together: RunFullScreen sets fullScreen, a successful WM_CREATE then records the cursor
 * and sets closeOnInput, and DefScreenSaverProc acts on all three. A preview leaves both flags
 * false, so input does not close it.
 */
#include "shell/screen_saver_library_win.h"

#include <cstdlib>

#include "resources/resource_ids.h"
#include "shell/saver_command_line.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

constexpr int kMouseMoveTolerance = 4;  // more than this, in |dx| + |dy|, ends the run

bool fullScreen = false;
// Set once the start on WM_CREATE has returned: what happens while it runs (a password typed, its
// dialog closing, a box about the password, the pointer moved meanwhile) is not the user leaving.
bool closeOnInput = false;
POINT cursorAtStart = {};

// The quit message is posted before the saver's own handler runs, so the loop ends whatever that
// handler does with WM_DESTROY. Input handling is armed after the call because it depends on the
// result: 0 lets creation go on, while -1 makes the system destroy the window.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
  if (message == WM_CREATE && result == 0 && fullScreen) {
    GetCursorPos(&cursorAtStart);
    closeOnInput = true;
  }
  return result;
}

bool RegisterSaverClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = SaverWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kSaverWindowClass;
  return RegisterClassW(&wc) != 0;
}

int RunMessageLoop() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, so the test must be "> 0"; a plain truth
  // test would loop on the error.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

int RunFullScreen(HINSTANCE instance) {
  // The title is part of the search because a preview registers the same class under another
  // title.
  if (HWND running = FindWindowW(kSaverWindowClass, kSaverWindowTitle)) {
    SetForegroundWindow(running);
    return 0;
  }
  if (!RegisterSaverClass(instance)) return -1;
  // CreateWindowExW sends WM_CREATE before it returns, and SaverWindowProc reads the flag there.
  // Set any later, closeOnInput would stay false and no input would end the run.
  fullScreen = true;
  // The virtual screen spans all monitors. Its origin is negative when one lies left of or above
  // the primary, so x and y cannot be taken as 0.
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kSaverWindowClass, kSaverWindowTitle, WS_POPUP | WS_VISIBLE, x,
                                y, w, h, nullptr, nullptr, instance, nullptr);
  // A start that failed destroyed the window already; there is no loop to run.
  if (!window) return 0;
  return RunMessageLoop();
}

int RunPreview(HINSTANCE instance, std::uint32_t parentHandle) {
  HWND parent = reinterpret_cast<HWND>(static_cast<UINT_PTR>(parentHandle));
  if (!parentHandle || !IsWindow(parent)) return -1;
  if (!RegisterSaverClass(instance)) return -1;
  RECT area;
  GetClientRect(parent, &area);
  HWND window =
      CreateWindowExW(0, kSaverWindowClass, kPreviewWindowTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                      0, area.right, area.bottom, parent, nullptr, instance, nullptr);
  if (!window) return 0;
  return RunMessageLoop();
}

int RunConfigure(HINSTANCE instance, HWND owner) {
  if (!RegisterDialogClasses(instance)) return -1;
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CONFIGURE), owner, ScreenSaverConfigureDialog, 0);
  return 0;
}

}  // namespace
}  // namespace parlo

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace parlo;
  if (fullScreen && message == WM_SETCURSOR) {
    SetCursor(nullptr);
    return TRUE;
  }
  // The system uses the low four bits of wParam itself, so they are masked off before the
  // comparison.
  if (fullScreen && message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE)
    return 0;  // we are the screen saver already
  if (closeOnInput) {
    switch (message) {
      case WM_MOUSEMOVE: {
        // The message's own coordinates are not used: forwarded moves must test the real cursor.
        POINT now;
        GetCursorPos(&now);
        // From a start at (100, 100), a cursor at (102, 102) gives 2 + 2 = 4 and the run goes on;
        // (103, 102) gives 5 and closes it.
        if (std::abs(now.x - cursorAtStart.x) + std::abs(now.y - cursorAtStart.y) > kMouseMoveTolerance)
          PostMessageW(window, WM_CLOSE, 0, 0);
        break;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_XBUTTONDOWN:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
      case WM_ACTIVATEAPP:
        // A zero wParam means that the application is losing activation; gaining it must not close
        // the window.
        if (!wParam) PostMessageW(window, WM_CLOSE, 0, 0);
        break;
      case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMSUSPEND || wParam == PBT_APMRESUMESUSPEND)
          PostMessageW(window, WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  using namespace parlo;
  const SaverCommand command = ParseSaverCommandLine(FromWide(commandLine));
  HWND named = reinterpret_cast<HWND>(static_cast<UINT_PTR>(command.window));
  switch (command.mode) {
    case SaverMode::kFullScreen:
      return RunFullScreen(instance);
    case SaverMode::kPreview:
      return RunPreview(instance, command.window);
    case SaverMode::kConfigure:
      return RunConfigure(instance, command.window && IsWindow(named) ? named : GetForegroundWindow());
    case SaverMode::kConfigureAlone:
      return RunConfigure(instance, nullptr);
    case SaverMode::kChangePassword:
      return 0;  // this system keeps no saver password of its own
    case SaverMode::kInvalid:
      break;
  }
  return -1;
}

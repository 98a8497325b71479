// Windows of the tests' own: one class whose procedure records what the pieces send it and ends
// any menu that opens on it (so that a tracked pop-up returns by itself).
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "support/win_handles_win.h"

namespace parlo::test {

struct WindowLog {
  std::vector<UINT> messages;
  std::vector<WPARAM> systemCommands;
  std::function<void(HMENU)> onPopup;  // WM_INITMENUPOPUP
};

inline WindowLog& Log() {
  static WindowLog log;
  return log;
}

inline LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().messages.push_back(message);
  switch (message) {
    case WM_SYSCOMMAND:
      Log().systemCommands.push_back(wParam & 0xFFF0);
      break;
    case WM_INITMENUPOPUP:
      if (Log().onPopup) Log().onPopup(reinterpret_cast<HMENU>(wParam));
      break;
    case WM_ENTERMENULOOP:
      SetTimer(window, 77, 20, nullptr);
      break;
    case WM_TIMER:
      if (wParam == 77) {
        KillTimer(window, 77);
        EndMenu();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

inline ScopedWindow MakeWindow(DWORD style, int x, int y, int width, int height) {
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"ParloUiTestWindow";
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return {};
  return ScopedWindow(CreateWindowExW(0, L"ParloUiTestWindow", L"ui test", style, x, y, width, height,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Handles what is waiting for this thread.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until `done` holds or `timeoutMs` passed; answers `done`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

}  // namespace parlo::test

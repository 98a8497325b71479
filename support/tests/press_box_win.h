// Test helper: a helper thread that waits for a message box, records what it shows and presses
// one of its buttons, so the thread that opened the box gets its answer.
#pragma once
#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace parlo {

inline std::wstring Text(HWND w) {
  wchar_t buffer[256] = {};
  GetWindowTextW(w, buffer, 256);
  return buffer;
}

struct BoxSeen {
  std::wstring message;                               // the text of the static control 0xFFFF
  std::vector<std::pair<int, std::wstring>> buttons;  // control id and caption, ids 1..7
  bool hasIcon = false;
};

// Waits for the box with `caption`, records its buttons, then presses `press` (a control id) or,
// with press 0, sends Escape to it.
inline std::thread PressLater(const wchar_t* caption, int press, BoxSeen& seen) {
  return std::thread([caption, press, &seen] {
    HWND box = nullptr;
    for (int i = 0; i < 200 && !box; ++i) {
      box = FindWindowW(L"#32770", caption);
      if (!box) Sleep(25);
    }
    if (!box) return;
    Sleep(50);  // let the activation hook run first
    seen.message = Text(GetDlgItem(box, 0xFFFF));
    for (int id = 1; id <= 7; ++id)
      if (HWND b = GetDlgItem(box, id)) seen.buttons.emplace_back(id, Text(b));
    for (int iconId : {0x14, 0x440}) {  // the icon control's id differs between systems
      HWND icon = GetDlgItem(box, iconId);
      if (icon && IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0)) seen.hasIcon = true;
    }
    if (press)
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, press)));
    else
      PostMessageW(GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
  });
}

}  // namespace parlo

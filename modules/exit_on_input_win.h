// Passes a forwarded input on to the screen-saver window (see exit_on_input.h). Header-only, as
// exit_on_input.h.
#pragma once
#include <windows.h>

#include "modules/exit_on_input.h"

namespace parlo::exit_on_input {

// `key` and `keyFlags` are the key-down message's parameters, used only for a key press.
inline void ForwardToSaver(HWND saver, Forward what, WPARAM key = 0, LPARAM keyFlags = 0) {
  if (!saver || !IsWindow(saver)) return;
  if (what == Forward::kMouseMove) SendMessageW(saver, WM_MOUSEMOVE, 0, 0);
  if (what == Forward::kKeyPress) SendMessageW(saver, WM_KEYDOWN, key, keyFlags);
}

}  // namespace parlo::exit_on_input

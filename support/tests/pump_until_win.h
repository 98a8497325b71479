// Test helper: runs this thread's messages until a condition holds, within a bound.
#pragma once
#include <windows.h>

namespace parlo {

// Dispatches this thread's messages until `done` holds or 10 s pass; false on the bound. The
// condition is read again after every batch and at least every 20 ms, so a change made by another
// thread is seen without a message.
template <typename Condition>
bool PumpUntil(Condition done) {
  const DWORD end = GetTickCount() + 10000;
  while (!done()) {
    const DWORD now = GetTickCount();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now < 20 ? end - now : 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

}  // namespace parlo

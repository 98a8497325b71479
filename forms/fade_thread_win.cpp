// The form's fade thread: one opacity unit per fade step, measured on the multimedia clock so a
// late pass catches up at once.
#include "forms/form_win.h"
// after windows.h, which they need
#include <mmsystem.h>

#include <cstdio>

namespace parlo {

bool Form::StartFadeThread() {
  if (fadeThread_) return true;
  wchar_t eventName[64];
  std::swprintf(eventName, 64, L"FormThreadQuitEvent:%x",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(this)));
  fadeQuitEventName_ = eventName;
  fadeQuit_ = CreateEventW(nullptr, TRUE, FALSE, eventName);
  if (!fadeQuit_) return false;
  fadeThread_ = CreateThread(nullptr, 0, &Form::FadeThreadBody, this, 0, &fadeThreadId_);
  if (!fadeThread_) {
    CloseHandle(fadeQuit_);
    fadeQuit_ = nullptr;
    return false;
  }
  return true;
}

void Form::StopFadeThread() {
  if (fadeQuit_) SetEvent(fadeQuit_);
  if (fadeThread_) {
    // The thread may be waiting for this thread to handle a message it sent (an opacity step of a
    // transparent player): handle sent messages while waiting.
    const DWORD deadline = GetTickCount() + 10000;
    DWORD waited = WAIT_TIMEOUT;
    for (;;) {
      const DWORD now = GetTickCount();
      const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
      waited = MsgWaitForMultipleObjects(1, &fadeThread_, FALSE, left, QS_SENDMESSAGE);
      if (waited != WAIT_OBJECT_0 + 1) break;
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (waited != WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeThread(fadeThread_, &code);
      TerminateThread(fadeThread_, code);
    }
    CloseHandle(fadeThread_);
    fadeThread_ = nullptr;
  }
  if (fadeQuit_) CloseHandle(fadeQuit_);
  fadeQuit_ = nullptr;
}

DWORD WINAPI Form::FadeThreadBody(void* self) {
  Form& f = *static_cast<Form*>(self);
  DWORD accumulator = 0, reference = 0;
  bool inStarted = false, inDone = false, outStarted = false;
  const auto advance = [&]() -> std::int32_t {
    const DWORD now = timeGetTime();
    accumulator += now - reference;
    reference = now;
    if (f.fadeStep_ <= 0 || accumulator < static_cast<DWORD>(f.fadeStep_)) return 0;
    const std::int32_t steps = static_cast<std::int32_t>(accumulator / static_cast<DWORD>(f.fadeStep_));
    accumulator -= static_cast<DWORD>(steps * f.fadeStep_);
    return steps;
  };
  while (WaitForSingleObject(f.fadeQuit_, 0) != WAIT_OBJECT_0) {
    if (!f.ready_) {
      Sleep(10);
      continue;
    }
    if (!inDone && (inStarted || f.fadeIn_)) {
      if (!inStarted) {
        inStarted = true;
        reference = timeGetTime();
      }
      if (const std::int32_t steps = advance()) {
        std::int32_t alpha = f.currentAlpha_ + steps;
        if (alpha > f.targetAlpha_) {
          alpha = f.targetAlpha_;
          inDone = true;
        }
        // Applied before it is published, so whoever sees the new step sees it on the window too.
        f.ApplyAlpha(alpha);
        f.currentAlpha_ = alpha;
      }
    }
    if (outStarted || (f.fadeOut_ && f.closeRequested_)) {
      if (!outStarted) {
        outStarted = true;
        reference = timeGetTime();
        accumulator = 0;
      }
      if (const std::int32_t steps = advance()) {
        std::int32_t alpha = f.currentAlpha_ - steps;
        if (alpha <= 0) {
          // Ready for the next close before the window goes, so a main form shown and closed
          // again at once fades out again.
          alpha = f.targetAlpha_;
          outStarted = false;
          f.closeRequested_ = false;
          ShowWindow(f.hostWindow_, SW_HIDE);
          if (f.playerWindow_) ShowWindow(f.playerWindow_, SW_HIDE);
        }
        f.ApplyAlpha(alpha);
        f.currentAlpha_ = alpha;
      }
    }
    Sleep(10);
  }
  return 0;
}

}  // namespace parlo

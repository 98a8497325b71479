/*
 * Runs a thread that calls the bridge's PollModules, sleeps and repeats until the quit event is
 * set. Start creates the event before the thread, because the thread body reads it at once; Stop
 * closes it only after the wait for the thread is over.
 */
#include "bridge/command_thread_win.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace parlo {

Win32CommandThread::Win32CommandThread(CommandBridge& bridge, DWORD stopWaitMs)
    : bridge_(bridge), stopWaitMs_(stopWaitMs) {}

Win32CommandThread::~Win32CommandThread() { Stop(); }

std::wstring Win32CommandThread::QuitEventName(const CommandBridge& bridge) {
  wchar_t name[256];
  std::swprintf(name, 256, L"CommandThreadQuitEvent_%x_%d",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&bridge)),
                static_cast<int>(GetCurrentProcessId()));
  return name;
}

bool Win32CommandThread::Start() {
  if (thread_) return true;
  quit_.reset(CreateEventW(nullptr, TRUE, FALSE, QuitEventName(bridge_).c_str()));
  if (!quit_) return false;
  thread_.reset(CreateThread(nullptr, 0, &Body, this, 0, &threadId_));
  if (!thread_) {
    // A failed start leaves no event and no id behind, so Start can be tried again.
    quit_.reset();
    threadId_ = 0;
    return false;
  }
  return true;
}

namespace {

// Waits for `handle` at most `ms`, handling the messages other threads send to this one meanwhile:
// a Poll that works a form does so through messages sent to the form's thread, which stops us.
bool WaitHandlingSentMessages(HANDLE handle, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const DWORD spent = GetTickCount() - start;
    // Each round waits for the remainder only, so a stream of messages cannot prolong the limit:
    // after 300 of 10000 ms, 9700 are left.
    const DWORD left = spent >= ms ? 0 : ms - spent;
    const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return true;
    // A timeout and a failed wait both end here as false.
    if (woke != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // delivers sent messages
  }
}

}  // namespace

void Win32CommandThread::Stop() {
  if (quit_) SetEvent(quit_.get());
  if (thread_) {
    DWORD code = 0;
    if (!WaitHandlingSentMessages(thread_.get(), stopWaitMs_) && GetExitCodeThread(thread_.get(), &code))
      TerminateThread(thread_.get(), 0);
    thread_.reset();
    threadId_ = 0;
  }
  quit_.reset();
}

DWORD WINAPI Win32CommandThread::Body(void* self) {
  auto& thread = *static_cast<Win32CommandThread*>(self);
  for (;;) {
    // A zero timeout only tests the event. It is seen between passes, so Stop may have to wait for
    // a running pass and the sleep after it.
    if (WaitForSingleObject(thread.quit_.get(), 0) == WAIT_OBJECT_0) return 0;
    thread.bridge_.PollModules();
    Sleep(kPollIntervalMs);
  }
}

}  // namespace parlo

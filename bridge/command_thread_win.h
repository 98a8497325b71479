// The command thread: gives modules a regular chance to work in the background, every 40 ms
// while the bridge's pump flag is set.
#pragma once
#include <windows.h>

#include "bridge/command_bridge.h"
#include "support/win_handles_win.h"

namespace parlo {

class Win32CommandThread final : public CommandThreadControl {
 public:
  static constexpr DWORD kStopWaitMs = 10000;
  static constexpr DWORD kPollIntervalMs = 40;

  explicit Win32CommandThread(CommandBridge& bridge, DWORD stopWaitMs = kStopWaitMs);
  Win32CommandThread(const Win32CommandThread&) = delete;
  Win32CommandThread& operator=(const Win32CommandThread&) = delete;
  ~Win32CommandThread() override;

  // Creates the manual-reset quit event "CommandThreadQuitEvent_<bridge address>_<process id>"
  // and the thread. True when the thread runs (also when it already ran).
  bool Start() override;
  // Signals the quit event and waits, handling the messages sent to this thread meanwhile; a
  // thread that does not end in time is terminated.
  void Stop() override;
  bool Running() const { return static_cast<bool>(thread_); }
  DWORD ThreadId() const { return threadId_; }

  static std::wstring QuitEventName(const CommandBridge& bridge);

 private:
  static DWORD WINAPI Body(void* self);

  CommandBridge& bridge_;
  DWORD stopWaitMs_;
  ScopedHandle thread_;
  DWORD threadId_ = 0;
  ScopedHandle quit_;
};

}  // namespace parlo

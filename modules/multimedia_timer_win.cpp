#include "modules/multimedia_timer_win.h"

#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include <algorithm>
#include <map>

namespace parlo {
namespace {

constexpr UINT kTickMessage = WM_APP + 1;
constexpr wchar_t kHandoffClass[] = L"ParloTimerTicks";

class SystemTimer;

// Running timers by cookie, touched on the window thread only; cookies are never reused, so a late
// expiry of a stopped or destroyed timer finds nothing.
std::map<DWORD_PTR, SystemTimer*>& Running() {
  static std::map<DWORD_PTR, SystemTimer*> running;
  return running;
}

LRESULT CALLBACK HandoffProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A message-only window on the window thread that takes the ticks.
HWND HandoffWindow() {
  static HWND window = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HandoffProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHandoffClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kHandoffClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                           nullptr);
  }();
  return window;
}

class SystemTimer final : public MultimediaTimer {
 public:
  SystemTimer(const CommandBridge& bridge, std::int32_t formId) : MultimediaTimer(bridge, formId) {
    TIMECAPS caps = {};
    if (timeGetDevCaps(&caps, sizeof caps) == MMSYSERR_NOERROR)
      resolution_ = std::min(caps.wPeriodMin, caps.wPeriodMax);
    timeBeginPeriod(resolution_);
  }
  ~SystemTimer() override {
    SystemTimer::Stop();
    timeEndPeriod(resolution_);
  }

  void Start(std::int32_t timerId, std::int32_t intervalMs, bool periodic) override {
    timerId_ = timerId;
    static DWORD_PTR nextCookie = 0;
    cookie_ = ++nextCookie;
    handle_ = timeSetEvent(static_cast<UINT>(intervalMs), resolution_, Expired, cookie_,
                           periodic ? TIME_PERIODIC : TIME_ONESHOT);
    if (handle_) Running()[cookie_] = this;
  }

  void Stop() override {
    if (!handle_) return;
    timeKillEvent(handle_);
    handle_ = 0;
    Running().erase(cookie_);
  }

 private:
  static void CALLBACK Expired(UINT, UINT, DWORD_PTR cookie, DWORD_PTR, DWORD_PTR) {
    SendMessageW(HandoffWindow(), kTickMessage, cookie, 0);
  }

  UINT resolution_ = 1;
  UINT handle_ = 0;
  DWORD_PTR cookie_ = 0;
};

LRESULT CALLBACK HandoffProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTickMessage) return DefWindowProcW(window, message, wParam, lParam);
  const auto it = Running().find(static_cast<DWORD_PTR>(wParam));
  if (it != Running().end()) it->second->Tick();
  return 0;
}

}  // namespace

TimerFactory MakeMultimediaTimerFactory(const CommandBridge& bridge) {
  // Made before the module that holds the factory, so both outlive its timers at process exit.
  Running();
  HandoffWindow();
  return [&bridge](std::int32_t formId) { return std::make_unique<SystemTimer>(bridge, formId); };
}

}  // namespace parlo

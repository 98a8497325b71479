/*
 * Shows a bitmap in a topmost window for a set time, then hides it and tells the main form.
 * RunSplash creates the window and pumps messages itself; the timer messages it dispatches reach
 * Tick, which sets closed_ and so ends the wait. Painting depends on the same loop, so nothing is
 * drawn or timed unless messages are pumped.
 */
#include "forms/splash_window_win.h"

#include <mmsystem.h>

#include "bridge/event_delivery.h"
#include "forms/window_shape_win.h"
#include "package/embedded_content.h"

namespace parlo {
namespace {

bool RegisterSplashClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kSplashWindowClass;
  // A later splash of the same run finds the class there.
  return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool SplashWindow::Create(std::span<const std::uint8_t> bitmapFile, std::int32_t durationMs, HWND owner,
                          HINSTANCE instance, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height, MovieSink* eventForm) {
  Destroy();
  if (!RegisterSplashClass(instance, Procedure)) return false;
  bitmap_ = ScreenBitmapFromFile(bitmapFile);
  if (!bitmap_) return false;
  // Passing this lets Procedure store the object at WM_CREATE. Messages sent before that find no
  // object and get the default handling.
  window_.reset(CreateWindowExW(0, kSplashWindowClass, L"", WS_POPUP, x, y, width, height, owner, nullptr,
                                instance, this));
  if (!window_) return false;
  SetWindowPos(window_.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  eventForm_ = eventForm;
  durationMs_ = durationMs;
  elapsedMs_ = 0;
  ShowWindow(window_.get(), SW_SHOW);
  SetTimer(window_.get(), kSplashTimerId, kSplashTimerPeriodMs, nullptr);
  // Timer messages arrive only when the thread fetches messages, so this start time is set before
  // the first Tick reads it.
  lastTick_ = timeGetTime();
  return true;
}

void SplashWindow::Destroy() {
  bitmap_.reset();
  window_.reset();
  closed_ = false;
}

LRESULT CALLBACK SplashWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<SplashWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_PAINT) {
    self->Paint();
    return 0;
  }
  if (self && message == WM_TIMER) {
    self->Tick();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void SplashWindow::Paint() {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window_.get(), &paint);
  BITMAP size = {};
  RECT client = {};
  ScopedMemoryDc source(CreateCompatibleDC(target));
  if (source && GetObjectW(bitmap_.get(), sizeof size, &size) && GetClientRect(window_.get(), &client)) {
    // The selection sits in an inner scope, so it ends before the memory DC is deleted. The bitmap
    // is stretched to fill the client area, whatever its own size.
    ScopedSelection selected(source.get(), bitmap_.get());
    StretchBlt(target, 0, 0, client.right, client.bottom, source.get(), 0, 0, size.bmWidth, size.bmHeight,
               SRCCOPY);
  }
  EndPaint(window_.get(), &paint);
}

void SplashWindow::Tick() {
  const DWORD now = timeGetTime();
  // Real time is added up instead of ticks being counted, because timer messages are merged when
  // the thread is busy. With a duration of 3000, a total of exactly 3000 still waits for the next
  // tick.
  elapsedMs_ += now - lastTick_;
  lastTick_ = now;
  if (closed_ || elapsedMs_ <= durationMs_) return;
  ShowWindow(window_.get(), SW_HIDE);
  KillTimer(window_.get(), kSplashTimerId);
  if (eventForm_) {
    eventForm_->SendEvent(u"onSplashClosed", u"", u":@:{}@:@{}");
    eventForm_->SendEvent(kDispatchEventName, u"SplashClosed{}Application{}{}status<{z}>true", u"{}");
  }
  // Set last, so RunSplash goes on only after both events were sent. It also stops a timer message
  // that was queued before KillTimer.
  closed_ = true;
}

SplashSettings SplashSettingsOf(const ProjectPackage& package) {
  SplashSettings settings;
  settings.enabled = package.splashEnabled();
  settings.width = package.splashWidth();
  settings.height = package.splashHeight();
  settings.durationMs = package.splashDuration();
  // Without a splash the image is not unpacked and stays empty, which RunSplash checks as well.
  if (settings.enabled) settings.image = UnpackContent(package.splashImage(), ScrambleKind::kSplash);
  return settings;
}

void RunSplash(SplashWindow& splash, const SplashSettings& settings, HWND owner, HINSTANCE instance,
               MovieSink* mainForm) {
  if (!settings.enabled || !settings.image || !mainForm) return;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Half the screen minus half the splash centres it: 1920 and 400 give x = 760.
  const bool shown = splash.Create(
      *settings.image, settings.durationMs, owner, instance, screenWidth / 2 - settings.width / 2,
      screenHeight / 2 - settings.height / 2, settings.width, settings.height, mainForm);
  if (shown) {
    // A quit request met here is handed on to the application's own loop; a splash window that
    // someone else destroyed never closes by itself, so its loss ends the wait too.
    bool quit = false;
    WPARAM quitCode = 0;
    while (!splash.closed() && IsWindow(splash.window())) {
      MSG msg;
      // Peeking first keeps GetMessageW from blocking on an empty queue, so the loop can keep
      // checking whether the splash has closed or is gone.
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
          quit = true;
          quitCode = msg.wParam;
        } else {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
      Sleep(0);
    }
    // Posted after the loop, because inside it the quit message would be fetched again at once.
    // The splash therefore still runs its full time.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
  }
  Sleep(25);
  // This also runs when Create failed, and then frees a bitmap that was already loaded.
  splash.Destroy();
  Sleep(25);
}

}  // namespace parlo

// The splash screen: a topmost pop-up centred on the screen that stretches a bitmap over its
// client area and closes itself when its time is up, while the main form waits for it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "forms/movie_sink.h"
#include "support/win_handles_win.h"

namespace parlo {

class ProjectPackage;

inline constexpr wchar_t kSplashWindowClass[] = L"QOVPARLO3SPLASHWINDOW";
inline constexpr UINT_PTR kSplashTimerId = 13107;
inline constexpr UINT kSplashTimerPeriodMs = 20;

class SplashWindow {
 public:
  SplashWindow() = default;
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;
  ~SplashWindow() { Destroy(); }

  // Shows the bitmap file's image stretched over a pop-up at (x, y) of that size, owned by
  // `owner`; `eventForm` hears the closing events. False (nothing shown) when the bytes are not a
  // well-formed bitmap file or the class or window cannot be made.
  bool Create(std::span<const std::uint8_t> bitmapFile, std::int32_t durationMs, HWND owner,
              HINSTANCE instance, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              MovieSink* eventForm);
  // The bitmap and the window go; the closed flag is cleared.
  void Destroy();

  // Set when the time was up: the window is hidden and the events are raised.
  bool closed() const { return closed_; }
  HWND window() const { return window_.get(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Tick();

  ScopedBitmap bitmap_;
  ScopedWindow window_;
  std::int64_t durationMs_ = 0;
  std::int64_t elapsedMs_ = 0;
  DWORD lastTick_ = 0;
  MovieSink* eventForm_ = nullptr;
  bool closed_ = false;
};

// What the splash step takes of the project settings.
struct SplashSettings {
  bool enabled = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t durationMs = 0;
  std::optional<std::vector<std::uint8_t>> image;  // the bitmap file; none when the package has none
};
SplashSettings SplashSettingsOf(const ProjectPackage& package);

// The main form's splash step: with the splash enabled, an image and a main form (`mainForm`,
// whose window `owner` may not exist yet), the splash centred on the screen; waits, pumping this
// thread's messages, until it has closed, then destroys it. Returns at once otherwise.
void RunSplash(SplashWindow& splash, const SplashSettings& settings, HWND owner, HINSTANCE instance,
               MovieSink* mainForm);

}  // namespace parlo

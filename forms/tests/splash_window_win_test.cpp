/*
 * Runs the splash window in real time on the real screen, so it needs a desktop on which the
 * window is not covered. RunSplash goes through the whole life in one call, from creation through
 * the wait to destruction. The longer test calls Create and Destroy itself to examine the window
 * in between, pumping messages so that its timer can fire. A RecordingSink takes the main form's
 * place and shows whether, and in what order, the closing events arrive.
 */
#include "forms/splash_window_win.h"

#include <gtest/gtest.h>

#include "forms/tests/bitmap_bytes.h"
#include "forms/tests/recording_sink.h"
#include "forms/tests/test_window_win.h"

namespace parlo {
namespace {

using Calls = std::vector<std::u16string>;
using test::Bgr;

// Compared as a whole list, so a window that closed twice or sent these in the other order would
// fail.
const Calls kClosedEvents = {
    u"event onSplashClosed () sep :@:{}@:@{}",
    u"event qov.__dispatchEvent (SplashClosed{}Application{}{}status<{z}>true) sep {}"};

// Red, green over blue, white: one colour per quarter once stretched.
std::vector<std::uint8_t> Quarters() {
  // Rows run from the top and each colour is blue, green, red, so {0, 0, 255} is red.
  return test::Bitmap24(2, {{{0, 0, 255}, {0, 255, 0}}, {{255, 0, 0}, {255, 255, 255}}});
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

TEST(Splash, DurationZeroClosesAtTheFirstTick) {
  SplashWindow splash;
  test::RecordingSink mainForm;
  SplashSettings settings{true, 120, 80, 0, Quarters()};
  const DWORD start = GetTickCount();
  RunSplash(splash, settings, nullptr, Instance(), &mainForm);
  // A generous upper limit: it shows that the wait ends, not how exact the timer is.
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_EQ(mainForm.calls, kClosedEvents);
  EXPECT_EQ(splash.window(), nullptr);
  EXPECT_FALSE(splash.closed());  // destroyed after the wait
  EXPECT_EQ(FindWindowW(kSplashWindowClass, nullptr), nullptr);
}

TEST(Splash, NothingWithoutSettingImageOrMainForm) {
  SplashWindow splash;
  test::RecordingSink mainForm;
  RunSplash(splash, {false, 120, 80, 0, Quarters()}, nullptr, Instance(), &mainForm);
  RunSplash(splash, {true, 120, 80, 0, std::nullopt}, nullptr, Instance(), &mainForm);
  // There is no movie to record into here; the call must simply return.
  RunSplash(splash, {true, 120, 80, 0, Quarters()}, nullptr, Instance(), nullptr);
  auto broken = Quarters();
  // Cuts off the end of the pixel data, so the image cannot be loaded; no window opens and no
  // closing events are sent.
  broken.resize(broken.size() - 2);
  RunSplash(splash, {true, 120, 80, 0, broken}, nullptr, Instance(), &mainForm);
  EXPECT_TRUE(mainForm.calls.empty());
}

TEST(Splash, TopmostPopupStretchedImageAndClicksDoNotClose) {
  SplashWindow splash;
  test::RecordingSink mainForm;
  // 600 ms leaves time to read the screen and send the clicks before the window closes by itself.
  ASSERT_TRUE(splash.Create(Quarters(), 600, nullptr, Instance(), 100, 60, 200, 100, &mainForm));
  HWND window = splash.window();
  ASSERT_EQ(FindWindowW(kSplashWindowClass, nullptr), window);
  // WS_CAPTION is in the mask to prove that it is absent. WS_POPUP is the top bit, hence the cast
  // to the signed type of the style.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION), static_cast<LONG>(WS_POPUP));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);

  UpdateWindow(window);
  // Read the screen as a screenshot would: each quarter's centre shows its colour.
  const auto onScreen = [](int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  };
  // What was painted may reach the screen a little later, so the first colour is polled for. The
  // window starts at (100, 60) and its quarters are 100 by 50, which puts the first centre at
  // (150, 85).
  EXPECT_TRUE(test::PumpUntil([&] { return onScreen(150, 85) == RGB(255, 0, 0); }, 2000));
  EXPECT_EQ(onScreen(250, 85), RGB(0, 255, 0));
  EXPECT_EQ(onScreen(150, 135), RGB(0, 0, 255));
  EXPECT_EQ(onScreen(250, 135), RGB(255, 255, 255));

  // Clicks and keys reach the window and change nothing.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  test::Pump();
  EXPECT_FALSE(splash.closed());
  EXPECT_TRUE(IsWindowVisible(window));

  const DWORD start = GetTickCount();
  EXPECT_TRUE(test::PumpUntil([&] { return splash.closed(); }));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window));  // closed is hidden, not destroyed
  EXPECT_EQ(mainForm.calls, kClosedEvents);
  // Time alone closed it, after the duration (less what passed before the clicks).
  EXPECT_GT(GetTickCount() - start, 100u);
  splash.Destroy();
  EXPECT_FALSE(IsWindow(window));
}

// Notes where the splash window is when the closing events arrive.
class PlaceRecorder : public test::RecordingSink {
 public:
  void SendEvent(std::u16string_view f, std::u16string_view a, std::u16string_view s) override {
    // The window still exists while the closing events are sent, so it can be found here;
    // otherwise place would stay all zero.
    if (HWND w = FindWindowW(kSplashWindowClass, nullptr)) {
      GetWindowRect(w, &place);
      owner = GetWindow(w, GW_OWNER);
    }
    // Passes the event on, so the usual comparison of calls still works.
    RecordingSink::SendEvent(f, a, s);
  }
  RECT place = {};
  HWND owner = nullptr;
};

TEST(Splash, CentredOnTheScreenEvenWhenWiderThanIt) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ScopedWindow owner = test::MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  // The odd width shows the rounding: 201 / 2 takes 100 from the screen's middle. The second is
  // wider than the screen, so its left edge is negative: on a screen 1920 wide, 960 - 1060 = -100.
  const struct { int width, height; } sizes[] = {{201, 99}, {screenWidth + 201, 50}};
  for (const auto& size : sizes) {
    SplashWindow splash;
    PlaceRecorder mainForm;
    RunSplash(splash, {true, size.width, size.height, 1, Quarters()}, owner.get(), Instance(), &mainForm);
    EXPECT_EQ(mainForm.calls, kClosedEvents);
    EXPECT_EQ(mainForm.place.left, screenWidth / 2 - size.width / 2);
    EXPECT_EQ(mainForm.place.top, screenHeight / 2 - size.height / 2);
    EXPECT_EQ(mainForm.place.right - mainForm.place.left, size.width);
    EXPECT_EQ(mainForm.owner, owner.get());
  }
}

}  // namespace
}  // namespace parlo

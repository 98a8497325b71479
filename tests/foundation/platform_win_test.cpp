// Proves the Windows test road: a mingw GoogleTest program under Wine with an X display, using
// the same generated settings and portable core as the runtime.
#include <windows.h>
#include <gtest/gtest.h>

#include "parlo/protection_settings.h"
#include "support/text_conversion.h"
#include "support/wide_text_win.h"

TEST(WinPlatform, CreatesAndDestroysAWindowOnTheTestDisplay) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ParloHarnessProbe";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(w, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  // The size given at creation is that of the whole window, frame included, so it compares with
  // the window rectangle, not the client area.
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
}

TEST(WinPlatform, CoreTextMatchesTheSystemUtf8Conversion) {
  // One sample for each longest UTF-8 sequence from one to four bytes; the last needs a surrogate
  // pair.
  const char* samples[] = {"plain", "caf\xc3\xa9", "\xe2\x82\xac 5", "\xf0\x9f\x98\x80"};
  for (const char* s : samples) {
    wchar_t sys[64];
    // The length -1 converts the terminator too, which FromWide needs to find the end of `sys`.
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, sys, 64);
    ASSERT_GT(n, 0);
    std::u16string core;
    ASSERT_TRUE(parlo::Utf8ToUtf16(s, core));
    EXPECT_EQ(parlo::FromWide(sys), core) << s;
  }
}

TEST(WinPlatform, ProtectionSettingsReachTheWindowsBuild) {
  // Multiplying by an odd number can be undone modulo a power of two; an even one would lose bits.
  EXPECT_EQ(parlo::protection::kScrambleMultiplier % 2, 1);
  EXPECT_EQ(sizeof(parlo::protection::kValuePassphrase), 18u);
}

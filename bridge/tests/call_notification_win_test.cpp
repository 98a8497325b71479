/*
 * Checks with real windows which WM_NOTIFY messages HandlePlayerCallNotify takes and what answer
 * reaches the player. The fixture creates a host window and a child that poses as the player; Send
 * passes a notification to HostProc, which finds bridge and player through the window's user data.
 * The result tells the outcomes apart: 1 when the notification was handled, 0 from the default
 * procedure.
 */
#include "bridge/call_notification_win.h"

#include <gtest/gtest.h>

#include "bridge/tests/fakes.h"
#include "player/player_control_win.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// A stand-in for the forms' host window procedure: it routes WM_NOTIFY as the forms will.
struct HostState {
  CommandBridge* bridge;
  PlayerOperations* player;
  HWND playerWindow;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // The user data is zero until SetUp stores the pointer, so state is null for anything that
    // arrives earlier.
    auto* state = reinterpret_cast<HostState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state && HandlePlayerCallNotify(reinterpret_cast<NMHDR*>(lParam), state->playerWindow, *state->bridge,
                                        *state->player))
      return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class CallNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ParloBridgeNotifyHost";
    RegisterClassW(&wc);
    host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    playerWindow = CreateWindowExW(0, L"STATIC", L"player", WS_CHILD, 0, 0, 10, 10, host, nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(playerWindow, nullptr);
    state = {&bridge, &player, playerWindow};
    SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  }
  // Destroying the host also destroys its child, playerWindow.
  void TearDown() override { DestroyWindow(host); }

  // SendMessageW returns only after HostProc is done, so notify can live on this stack.
  LRESULT Send(HWND from, UINT code, const wchar_t* request) {
    player::PlayerCallNotification notify = {};
    notify.header.hwndFrom = from;
    notify.header.idFrom = 0;
    notify.header.code = code;
    notify.request = request;
    return SendMessageW(host, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }

  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  RecordingPlayer player;
  HWND host = nullptr;
  HWND playerWindow = nullptr;
  HostState state{};
};

// The first two sends each miss one condition: 5113 is the wrong code from the right window, 5114
// from the host is the right code from the wrong window.
TEST_F(CallNotificationTest, OtherCodesAndOtherSendersGoToTheDefaultHandling) {
  const wchar_t* request = L"<invoke name=\"qov.hasEI\"></invoke>";
  EXPECT_EQ(Send(playerWindow, 5113, request), 0);
  EXPECT_EQ(Send(host, 5114, request), 0);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(debug.writes.empty());
  EXPECT_EQ(Send(playerWindow, 5114, nullptr), 1);  // no text: answered like any non-qov request
  EXPECT_EQ(player.calls, (std::vector<PlayerCall>{
                              {u"SetReturnValue", u"<string>only qov calls are supported...</string>", {}}}));
}

}  // namespace
}  // namespace parlo

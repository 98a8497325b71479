// The worked getEnvVar call through a real player: the movie's ExternalInterface call reaches the
// host window as the player's notification, runs through the bridge and its answer reaches the movie.
#include "bridge/window_player_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bridge/call_notification_win.h"
#include "bridge/tests/fakes.h"
#include "engine/swf/tests/swf_builder.h"
#include "player/engine_parts.h"
#include "player/plain_script_engine.h"
#include "player/player.h"
#include "player/player_control_win.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Stands in for the movie's script engine: runs a test's action when frame 0 is entered.
struct FrameScript : player::PlainScriptEngine {
  // Empty until a test sets it. It is tested before the call because calling an empty
  // std::function throws.
  std::function<void()> onFirstFrame;
  void FrameEntered(stage::MovieClip& clip, size_t frame) override {
    if (clip.IsRoot() && clip.Level() == 0 && frame == 0 && onFirstFrame) onFirstFrame();
  }
};

// FormProc reads the test's objects from this global. Both members are borrowed, and a null bridge
// sends notifications to the default handling.
struct Route {
  CommandBridge* bridge = nullptr;
  HWND player = nullptr;
};
Route route;

// Offers each WM_NOTIFY to the bridge while a route is set. The WindowPlayer is only a wrapper
// round the window handle, so one is made for each message. Notifications that are not handled go
// on to DefWindowProcW.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && route.bridge) {
    WindowPlayer answer(route.player);
    if (HandlePlayerCallNotify(reinterpret_cast<NMHDR*>(lParam), route.player, *route.bridge, answer))
      return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs this thread's message loop until done() holds, or gives up after about five seconds. The
// windows are made on this thread, so their messages are delivered only while it pumps.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero.
    if (GetTickCount() - start > 5000) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // PeekMessageW does not wait, so without this pause the loop would spin.
    Sleep(5);
  }
  return true;
}

class WindowPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control = player::LoadPlayerControl(GetModuleHandleW(nullptr));
    ASSERT_NE(control, nullptr);
    player::EngineParts parts;
    // Must be installed before CreatePlayer: the tests use `engine` and `script` as soon as SetUp
    // ends.
    parts.makeScriptEngine = [this](player::Player& p) {
      engine = &p;
      auto s = std::make_unique<FrameScript>();
      // The raw pointer is taken before ownership moves to the caller, and is good only as long as
      // the script engine lives.
      script = s.get();
      return s;
    };
    player::SetEngineParts(parts);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ParloBridgeFormStandIn";
    // The class stays registered between tests. A second registration in the same process fails
    // and the window is made from the first one, so the result that counts is the host window
    // checked below.
    RegisterClassW(&wc);
    host = CreateWindowExW(0, wc.lpszClassName, L"form", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    playerWindow =
        player::CreatePlayer(control, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 100, host);
    ASSERT_NE(playerWindow, nullptr);
  }
  void TearDown() override {
    // Cleared before the windows go: the bridge is a local of the test body and is already
    // destroyed, so a notification sent during destruction must not reach it.
    route = {};
    // Destroys the player window too, as it is a child of the host.
    DestroyWindow(host);
    player::SetEngineParts({});
  }
  bool PutMovie() {
    auto movie = swf::testing::SwfBuilder().Frames(2).Build();
    return player::PlayerPutMovieFromMemory(playerWindow, movie.data(), movie.size());
  }

  player::PlayerControlHandle control = nullptr;
  player::Player* engine = nullptr;
  FrameScript* script = nullptr;
  HWND host = nullptr;
  HWND playerWindow = nullptr;
};

TEST_F(WindowPlayerTest, WorkedGetEnvVarCallThroughARealPlayer) {
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge(debug, boxes);
  GetEnvVarRuntime runtime(bridge);
  route = {&bridge, playerWindow};

  std::u16string seen = u"(no answer)";
  bool called = false;
  // Set before the movie goes in, so that the first entry of frame 0 already finds it.
  script->onFirstFrame = [&] {
    auto answer = engine->CallContainer(
        u"qov.Application.getEnvVar",
        {player::ExternalValue::String(u"0"), player::ExternalValue::String(u"<{parlo}>PATH")});
    // Without an answer the placeholder stays and shows in the failure message. `called` is set
    // either way, so the pump ends at once instead of timing out.
    if (answer) seen = answer->text;
    called = true;
  };
  ASSERT_TRUE(PutMovie());
  ASSERT_TRUE(PumpUntil([&] { return called; }));
  // The player reads the entities of the answer element back; the doubled backslash is for the
  // movie's library to undo.
  EXPECT_EQ(seen, u"\"C:\\\\Windows\"");
  EXPECT_EQ(debug.writes.front(), u"qov.Application.getEnvVar");
}

TEST_F(WindowPlayerTest, OperationsReportThePlayersResults) {
  // The sign tells the results apart: success is 0, and kFailed, made from E_FAIL, is negative.
  WindowPlayer ops(playerWindow);
  EXPECT_LT(ops.SetVariable(u"early", u"1"), 0);  // no movie yet
  ASSERT_TRUE(PutMovie());
  EXPECT_GE(ops.SetVariable(u"qov.__callFunction", u"onFormResize!}}v{}!main"), 0);
  // Read back through the player itself, which shows that the text arrived unchanged, separators
  // included.
  std::wstring value;
  ASSERT_TRUE(player::PlayerGetVariable(playerWindow, L"qov.__callFunction", value));
  EXPECT_EQ(value, L"onFormResize!}}v{}!main");
  std::u16string reply = u"kept";
  EXPECT_LT(ops.CallFunction(u"<invoke name=\"absent\" returntype=\"xml\"><arguments></arguments></invoke>",
                             reply, 1024),
            0);
  EXPECT_LT(ops.SetReturnValue(u"<string>late</string>"), 0);  // no call waits
  EXPECT_LT(WindowPlayer(nullptr).SetVariable(u"x", u"1"), 0);
}

}  // namespace
}  // namespace parlo

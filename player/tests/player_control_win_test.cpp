// The player control under Wine: creation roads and styles, operations, the 5114 round trip and
// the painted stage read back from the screen.
#include "player/player_control_win.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/swf/tests/swf_builder.h"
#include "player/engine_parts.h"
#include "player/plain_script_engine.h"
#include "player/player.h"

namespace parlo::player {
namespace {

using swf::testing::SwfBuilder;

// Runs the thread's message loop until the condition holds, and returns false once the time is up.
// Timers, painting and calls sent from other threads only get through while messages are pumped,
// so a bare Sleep would stall them. A condition that is always false turns this into a wait of
// fixed length.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(5);
  }
  return true;
}

// The host side of a form: a plain top-level window that answers the players' calls.
struct Host {
  // Static because the window procedure has no pointer to the running test. The handlers capture
  // test locals by reference, so one must not outlive its test; TearDown clears it.
  static inline std::function<LRESULT(const PlayerCallNotification&)> onCall;
  // The handler's result goes back to the sender as the result of the message. WM_NOTIFY
  // structures begin with the common header, so the code is checked before the player's own fields
  // are used.
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && onCall) {
      auto* n = reinterpret_cast<const PlayerCallNotification*>(lp);
      if (n->header.code == kPlayerCallNotification) return onCall(*n);
    }
    return DefWindowProcW(w, msg, wp, lp);
  }
  // The static initialiser registers the window class once per process, since a second
  // registration under the same name would fail and give a zero atom. The window is a borderless
  // popup, so its client area is the full width and height, and its black brush is what the
  // transparency checks later look for.
  static HWND Make(int width, int height) {
    static ATOM atom = [] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"PlayerTestHost";
      wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
      return RegisterClassW(&wc);
    }();
    return CreateWindowExW(0, MAKEINTATOM(atom), L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30,
                           width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
};

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

// A script engine stand-in: the variables engine plus whatever a test wants done as frames run.
struct ScriptedEngine : PlainScriptEngine {
  std::function<void(size_t)> onFrame;
  // Only frames of the main timeline on level 0 are reported. Nested clips and movies loaded into
  // other levels would otherwise upset the frame counts.
  void FrameEntered(stage::MovieClip& clip, size_t frame) override {
    if (clip.IsRoot() && clip.Level() == 0 && onFrame) onFrame(frame);
  }
  std::vector<InputEvent> inputs;
  // Records the event and reports it as not handled, so the tests see what arrives without
  // consuming it.
  bool Input(const InputEvent& e) override {
    inputs.push_back(e);
    return false;
  }
};

// Both pointers are borrowed from the player that owns the objects. Creating another player with
// the fixture's parts overwrites them, and destroying the player leaves them dangling, so a test
// copies them when it needs one particular player.
struct PlayerControlTest : ::testing::Test {
  PlayerControlHandle control = nullptr;
  HWND host = nullptr;
  Player* engine = nullptr;           // the engine of the last player made
  ScriptedEngine* scripts = nullptr;  // and its script engine

  void SetUp() override {
    control = LoadPlayerControl(GetModuleHandleW(nullptr));
    ASSERT_NE(control, nullptr);
    EngineParts parts;
    // The raw pointer is taken before the unique_ptr is returned, because ownership passes to the
    // player at that moment. The lambda also captures the fixture, so TearDown has to replace the
    // parts before the fixture goes away.
    parts.makeScriptEngine = [this](Player& p) {
      engine = &p;
      auto s = std::make_unique<ScriptedEngine>();
      scripts = s.get();
      return s;
    };
    SetEngineParts(parts);
    host = Host::Make(400, 300);
    ASSERT_NE(host, nullptr);
  }
  // The parts and the handler refer to the fixture and to test locals, so they are cleared before
  // the host goes. Destroying the host also destroys its child and owned windows, which covers
  // players left behind by a failed assertion.
  void TearDown() override {
    SetEngineParts({});
    Host::onCall = nullptr;
    DestroyWindow(host);
  }
  // At its default size the child covers the whole client area of the host.
  HWND Opaque(int w = 400, int h = 300) {
    return CreatePlayer(control, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, w, h, host);
  }
  // A popup is placed in screen coordinates, so 40, 30 puts it exactly over the host. It is
  // created without WS_VISIBLE, and a test that reads its pixels has to show it first.
  HWND Transparent() {
    return CreatePlayer(control, WS_EX_LAYERED, WS_POPUP | kTransparentPlayerStyle, 40, 30, 400, 300, host);
  }
  static bool PutMovie(HWND player, const std::vector<uint8_t>& movie) {
    // The control copies the bytes: the caller's buffer is gone right after the call.
    std::vector<uint8_t> copy = movie;
    bool ok = PlayerPutMovieFromMemory(player, copy.data(), copy.size());
    // Overwriting the buffer makes a kept pointer show up as a broken movie. Freed memory that
    // still held the old bytes could pass by luck.
    std::fill(copy.begin(), copy.end(), 0xEE);
    return ok;
  }
};

// Walks through the three ways to create a player. An opaque child has a separate inner stage
// window, a layered popup is its own stage, and a child with the transparent style but no layering
// is built like the opaque one.
TEST_F(PlayerControlTest, CreationRoadsGiveTheirStylesAndWindows) {
  // Loading again for the same module returns the handle already given out.
  EXPECT_EQ(LoadPlayerControl(GetModuleHandleW(nullptr)), control);
  EXPECT_TRUE(TransparentPlayersAvailable());  // the test display has 24 bits per pixel

  HWND opaque = Opaque();
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(ClassOf(opaque), L"ParloPlayerWindow");
  LONG style = GetWindowLongW(opaque, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
  EXPECT_EQ(GetParent(opaque), host);
  HWND inner = PlayerInnerWindow(opaque);
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, opaque);
  EXPECT_EQ(GetParent(inner), opaque);
  EXPECT_EQ(ClassOf(inner), L"ParloPlayerStage");
  // Asking the stage for its inner window gives the stage itself, so callers may hold either
  // handle.
  EXPECT_EQ(PlayerInnerWindow(inner), inner);
  RECT r;
  GetClientRect(inner, &r);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  // MoveWindow sends its size messages before it returns, so the new size can be checked without
  // pumping.
  MoveWindow(opaque, 0, 0, 200, 150, TRUE);
  GetClientRect(inner, &r);
  EXPECT_EQ(r.right, 200);  // the inner window follows its player
  SetFocus(inner);
  EXPECT_EQ(GetFocus(), inner);
  int alpha = 0;
  // Opacity belongs to layered players only. On an opaque one both the setter and the getter fail.
  EXPECT_FALSE(PlayerSetOpacity(opaque, 10));
  EXPECT_FALSE(PlayerGetOpacity(opaque, alpha));
  EXPECT_FALSE(PlayerPutWMode(opaque, L"transparent"));
  EXPECT_TRUE(PlayerPutWMode(opaque, L"opaque"));
  EXPECT_FALSE(PlayerPutWMode(opaque, L"Opaque"));  // names are compared exactly

  HWND transparent = Transparent();
  ASSERT_NE(transparent, nullptr);
  EXPECT_EQ(GetWindowLongW(transparent, GWL_EXSTYLE) & WS_EX_LAYERED, WS_EX_LAYERED);
  EXPECT_EQ(GetWindowLongW(transparent, GWL_STYLE) & (WS_POPUP | kTransparentPlayerStyle),
            LONG(WS_POPUP | kTransparentPlayerStyle));
  // For a popup the host is the owner and not the parent, so GetParent semantics for children do
  // not apply and GW_OWNER is asked.
  EXPECT_EQ(GetWindow(transparent, GW_OWNER), host);
  EXPECT_EQ(PlayerInnerWindow(transparent), transparent);
  EXPECT_EQ(GetWindow(transparent, GW_CHILD), nullptr);
  EXPECT_TRUE(PlayerGetOpacity(transparent, alpha));
  EXPECT_EQ(alpha, 255);
  EXPECT_TRUE(PlayerSetOpacity(transparent, 128));
  EXPECT_TRUE(PlayerGetOpacity(transparent, alpha));
  EXPECT_EQ(alpha, 128);
  // Opacity runs from 0 to 255, and the values just outside either end are refused.
  EXPECT_FALSE(PlayerSetOpacity(transparent, 256));
  EXPECT_FALSE(PlayerSetOpacity(transparent, -1));
  EXPECT_TRUE(PlayerPutWMode(transparent, L"transparent"));
  EXPECT_FALSE(PlayerPutWMode(transparent, L"direct"));

  HWND preview =
      CreatePlayer(control, 0, WS_CHILD | WS_VISIBLE | kTransparentPlayerStyle, 10, 20, 241, 169, host);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(IsWindowVisible(preview));
  EXPECT_EQ(GetWindowLongW(preview, GWL_STYLE) & kTransparentPlayerStyle, LONG(kTransparentPlayerStyle));
  EXPECT_EQ(GetParent(preview), host);
  EXPECT_EQ(GetWindowLongW(preview, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_NE(PlayerInnerWindow(preview), preview);

  EXPECT_EQ(CreatePlayer(nullptr, 0, WS_CHILD, 0, 0, 10, 10, host), nullptr);
  EXPECT_EQ(CreatePlayer(control, 0, WS_CHILD, 0, 0, 10, 10, nullptr), nullptr);  // a child needs a parent
  // Calls on windows that are no players, or no longer, fail.
  EXPECT_FALSE(PlayerStop(host));
  EXPECT_EQ(PlayerInnerWindow(host), nullptr);
  // The stage handle is accepted in place of the player's. Destroying the outer window takes its
  // child with it, so afterwards calls through either handle must fail.
  EXPECT_TRUE(PlayerEnableContextMenu(inner, true));
  EXPECT_TRUE(DestroyWindow(opaque));
  EXPECT_FALSE(PlayerEnableContextMenu(opaque, true));
  EXPECT_FALSE(PlayerEnableContextMenu(inner, true));
  DestroyWindow(transparent);
  DestroyWindow(preview);
}

// Frames count from 0. Two frames come before the label, so "menu" is frame 2, and with the three
// that follow the last valid frame is 4. The rate is in 8.8 fixed point, so 50 << 8 means 50
// frames a second.
TEST_F(PlayerControlTest, MoviesTimelineAndVariablesRoundTrip) {
  HWND player = Opaque();
  ASSERT_NE(player, nullptr);
  std::wstring value;
  EXPECT_FALSE(PlayerSetVariable(player, L"early", L"1"));  // no movie yet
  // FlashVars may be set before there is a movie, unlike single variables. The two damaged movies
  // that follow must be refused without using the FlashVars up: "project" is read from the third
  // movie, with %20 decoded to a space.
  ASSERT_TRUE(PlayerPutFlashVars(player, L"project=Parlo%20Demo&n=3"));
  EXPECT_FALSE(PutMovie(player, {'C', 'W', 'S', 8, 1, 2}));
  EXPECT_FALSE(PutMovie(player, {'Z', 'W', 'S', 13, 30, 0, 0, 0, 1, 2, 3, 4}));
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Rate(50 << 8).Frames(2).Label("menu").Frames(3).Build()));
  ASSERT_TRUE(PlayerGetVariable(player, L"project", value));
  EXPECT_EQ(value, L"Parlo Demo");

  const wchar_t* forms[] = {L"name", L"_root.name", L"/:name", L"_level0.name"};
  // Every spelling writes and every spelling reads back, sixteen pairs in all. The value names its
  // writer, so one left over from the previous round cannot pass.
  for (const wchar_t* writer : forms) {
    std::wstring written = std::wstring(L"via ") + writer;
    ASSERT_TRUE(PlayerSetVariable(player, writer, written.c_str())) << writer;
    for (const wchar_t* reader : forms) {
      ASSERT_TRUE(PlayerGetVariable(player, reader, value)) << reader;
      EXPECT_EQ(value, written);
    }
  }
  ASSERT_TRUE(PlayerSetVariable(player, L"qov.__callFunction", L"onFormResize!}}v{}!main"));
  ASSERT_TRUE(PlayerGetVariable(player, L"qov.__callFunction", value));
  EXPECT_EQ(value, L"onFormResize!}}v{}!main");
  // A failed read must leave the caller's string as it was.
  value = L"kept";
  EXPECT_FALSE(PlayerGetVariable(player, L"missing", value));
  EXPECT_EQ(value, L"kept");
  // No movie has been loaded into level 3, so the path is well formed but leads nowhere.
  EXPECT_FALSE(PlayerSetVariable(player, L"_level3.x", L"1"));

  // Another thread's call is carried to the window's thread and answered there.
  bool threadOk = false, threadDone = false;
  std::thread other([&] {
    std::wstring v;
    threadOk = PlayerSetVariable(player, L"fromThread", L"yes") &&
               PlayerGetVariable(player, L"fromThread", v) && v == L"yes";
    threadDone = true;
  });
  // The other thread's calls are answered only while this thread dispatches messages. Joining
  // first would leave the two waiting for each other.
  EXPECT_TRUE(PumpUntil([&] { return threadDone; }));
  other.join();
  EXPECT_TRUE(threadOk);

  int frame = -1;
  ASSERT_TRUE(PlayerTGotoLabel(player, L"/", L"menu"));
  ASSERT_TRUE(PlayerStop(player));
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  EXPECT_EQ(frame, 2);
  PumpUntil([] { return false; }, 100);  // five frames' time: a stopped movie stays
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  EXPECT_EQ(frame, 2);
  EXPECT_FALSE(PlayerTGotoLabel(player, L"/", L"nowhere"));
  EXPECT_TRUE(PlayerGotoFrame(player, 4));
  // A frame past the end is refused and the position stays where the last good call put it.
  EXPECT_FALSE(PlayerGotoFrame(player, 5));
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  EXPECT_EQ(frame, 4);
  DestroyWindow(player);
}

TEST_F(PlayerControlTest, LoadsGoThroughTheRegisteredResourceHandlers) {
  // Static because the handlers are plain function pointers: their lambdas may not capture, yet
  // they can use statics.
  static std::vector<std::wstring> asked;
  static std::vector<uint8_t> served;
  served = SwfBuilder().Label("loaded").Frames(2).Build();
  auto refuse = [](void*, const wchar_t* url, IStream**) -> HRESULT {
    asked.push_back(std::wstring(L"refuse ") + url);
    return E_FAIL;
  };
  // The context pointer carries the prefix "form ", which proves that the pointer given at
  // registration is handed back. On success the stream's reference passes to the caller, which has
  // to release it.
  auto serve = [](void* context, const wchar_t* url, IStream** content) -> HRESULT {
    asked.push_back(std::wstring(static_cast<const wchar_t*>(context)) + url);
    if (std::wstring(url).find(L"missing") != std::wstring::npos) return E_FAIL;
    *content = SHCreateMemStream(served.data(), UINT(served.size()));
    return *content ? S_OK : E_FAIL;
  };
  asked.clear();
  PlayerResourceCookie a = PlayerAddResourceHandler(control, refuse, nullptr);
  PlayerResourceCookie b = PlayerAddResourceHandler(control, serve, const_cast<wchar_t*>(L"form "));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  // Zero is the failure value for a cookie, so a real registration must never return it.
  EXPECT_EQ(PlayerAddResourceHandler(control, nullptr, nullptr), 0u);

  HWND player = Opaque();
  // Relative names are joined to this base before the handlers see them, and a full URL is passed
  // on as it is.
  ASSERT_TRUE(PlayerPutBase(player, L"C:\\run"));
  ASSERT_TRUE(PlayerPutMovie(player, L"movie.swf"));
  ASSERT_TRUE(PlayerLoadMovie(player, 2, L"http://parlo/extra.swf"));
  EXPECT_FALSE(PlayerLoadMovie(player, 3, L"missing.swf"));
  EXPECT_FALSE(PlayerLoadMovie(player, -1, L"movie.swf"));
  // Handlers are asked in the order they were registered, and a refusal passes the load to the
  // next. The load into level -1 adds no entry, so the level is checked before anyone is asked.
  EXPECT_EQ(asked,
            (std::vector<std::wstring>{L"refuse C:\\run\\movie.swf", L"form C:\\run\\movie.swf",
                                       L"refuse http://parlo/extra.swf", L"form http://parlo/extra.swf",
                                       L"refuse C:\\run\\missing.swf", L"form C:\\run\\missing.swf"}));
  EXPECT_TRUE(PlayerTGotoLabel(player, L"_level2", L"loaded"));
  EXPECT_TRUE(PlayerRemoveResourceHandler(control, a));
  EXPECT_TRUE(PlayerRemoveResourceHandler(control, b));
  // A cookie is good for one removal.
  EXPECT_FALSE(PlayerRemoveResourceHandler(control, b));

  // Without handlers a path is read as a file.
  wchar_t dir[MAX_PATH], file[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // GetTempFileNameW with a zero number creates the file as well as naming it, which is why it can
  // be overwritten straight after.
  GetTempFileNameW(dir, L"pl", 0, file);
  HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD wrote = 0;
  WriteFile(f, served.data(), DWORD(served.size()), &wrote, nullptr);
  // The file was opened with no sharing, so the player could not read it while this handle stayed
  // open.
  CloseHandle(f);
  EXPECT_TRUE(PlayerPutMovie(player, file));
  EXPECT_TRUE(PlayerTGotoLabel(player, L"/", L"loaded"));
  DeleteFileW(file);
  EXPECT_FALSE(PlayerPutMovie(player, file));
  DestroyWindow(player);
}

TEST_F(PlayerControlTest, CallFunctionReachesTheMovieAndCutsTheReplyAt1023) {
  HWND player = Opaque();
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Frames(1).Build()));
  // Answers with as many letters as the argument says, so each request chooses the length of its
  // reply.
  engine->AddExternalCallback(u"repeat", [](const std::vector<ExternalValue>& args) {
    return ExternalValue::String(
        std::u16string(std::stoi(std::string(args[0].text.begin(), args[0].text.end())), u'r'));
  });
  std::wstring reply;
  auto request = [](int n) {
    return L"<invoke name=\"repeat\" returntype=\"xml\"><arguments><string>" + std::to_wstring(n) +
           L"</string></arguments></invoke>";
  };
  ASSERT_TRUE(PlayerCallFunction(player, request(3).c_str(), reply));
  EXPECT_EQ(reply, L"<string>rrr</string>");
  // 4000 letters and 17 characters of tags make 4017, cut to 1023. What is left is the 8-character
  // opening tag and 1015 letters with no closing tag, so a cut reply is no longer a complete
  // value.
  ASSERT_TRUE(PlayerCallFunction(player, request(4000).c_str(), reply));
  EXPECT_EQ(reply.size(), 1023u);
  EXPECT_EQ(reply.substr(0, 9), L"<string>r");
  reply = L"kept";
  // Both an unknown function and a text that is no request fail, and neither touches the reply.
  EXPECT_FALSE(PlayerCallFunction(
      player, L"<invoke name=\"absent\" returntype=\"xml\"><arguments></arguments></invoke>", reply));
  EXPECT_FALSE(PlayerCallFunction(player, L"not a request", reply));
  EXPECT_EQ(reply, L"kept");
  DestroyWindow(player);
}

// The movie's side is a test trigger: the stand-in script engine calls out on frame 0, as the
// script engine's ExternalInterface will, and keeps the answer in a variable.
TEST_F(PlayerControlTest, MovieCallsReachTheParentAsNotification5114AndWaitForTheAnswer) {
  // The two kinds reach the host by different links, the opaque player through its parent and the
  // transparent one through its owner. The notification and its answer must be the same for both.
  for (bool transparent : {false, true}) {
    HWND player = transparent ? Transparent() : Opaque();
    ASSERT_NE(player, nullptr);
    Player* e = engine;
    ScriptedEngine* s = scripts;
    // Set before the movie is put, so that the first entry to frame 0 is not missed. The two-frame
    // movie loops, so the call may be made again; the host gives the same answer each time.
    s->onFrame = [e, s](size_t frame) {
      if (frame != 0) return;
      auto answer = e->CallContainer(u"qov.Application.getEnvVar",
                                     {ExternalValue::String(u"0"), ExternalValue::String(u"<{parlo}>PATH")});
      VariablePath path{0, {}, u"answer"};
      s->SetVariable(path, answer ? answer->text : u"(none)");
    };
    std::wstring request;
    HWND from = nullptr;
    Host::onCall = [&](const PlayerCallNotification& n) -> LRESULT {
      request = n.request;
      from = n.header.hwndFrom;
      // The answer has to be set while the notification is still being handled, because that is
      // when the movie's call waits for it. It is addressed to the sender in the header, which
      // must be the player and not its stage window.
      EXPECT_TRUE(PlayerSetReturnValue(n.header.hwndFrom, L"<string>C:\\bin</string>"));
      return 1;
    };
    ASSERT_TRUE(PutMovie(player, SwfBuilder().Frames(2).Build()));
    std::wstring answer;
    // The variable does not exist until the script has its answer and stores it, so the read
    // itself serves as the condition to wait for.
    ASSERT_TRUE(PumpUntil([&] { return PlayerGetVariable(player, L"answer", answer); })) << transparent;
    EXPECT_EQ(answer, L"C:\\bin");
    EXPECT_EQ(from, player);
    EXPECT_EQ(request,
              L"<invoke name=\"qov.Application.getEnvVar\" returntype=\"xml\"><arguments><string>0</string>"
              L"<string>&lt;{parlo}&gt;PATH</string></arguments></invoke>");
    EXPECT_FALSE(PlayerSetReturnValue(player, L"<string>late</string>"));  // no call waits now
    DestroyWindow(player);
  }
}

// The window goes away while the movie's call is still on the stack beneath the host's handler.
// The engine has to outlive the window until that call has unwound, and the answer set just before
// must still reach the script.
TEST_F(PlayerControlTest, HostMayDestroyThePlayerWhileItsMovieWaitsForAnAnswer) {
  HWND player = Opaque();
  Player* e = engine;
  ScriptedEngine* s = scripts;
  bool returned = false;
  s->onFrame = [e, &returned](size_t frame) {
    if (frame != 0) return;
    auto answer = e->CallContainer(u"qov.Forms.close", {});
    // Set only by code that runs after the call has returned, so it shows that control came back
    // into the script with the answer.
    returned = answer && answer->text == u"closed";
  };
  Host::onCall = [&](const PlayerCallNotification& n) -> LRESULT {
    EXPECT_TRUE(PlayerSetReturnValue(n.header.hwndFrom, L"<string>closed</string>"));
    EXPECT_TRUE(DestroyWindow(n.header.hwndFrom));
    return 1;
  };
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Frames(2).Build()));
  ASSERT_TRUE(PumpUntil([&] { return returned; }));
  EXPECT_FALSE(IsWindow(player));
  EXPECT_FALSE(PlayerStop(player));
  PumpUntil([] { return false; }, 100);  // no timer of the gone player fires into freed memory
}

TEST_F(PlayerControlTest, ContextMenuDrivesTheTimelineOnlyWhenSwitchedOn) {
  HWND player = Opaque();
  HWND inner = PlayerInnerWindow(player);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Frames(5).Build()));
  ASSERT_TRUE(PlayerGotoFrame(player, 3));
  // "#32768" is the window class the system uses for popup menus, so the menu can be found without
  // the player's help.
  auto menuShown = [] {
    HWND m = FindWindowW(L"#32768", nullptr);
    return m && IsWindowVisible(m) ? m : nullptr;
  };
  // Picks an item of the menu if it shows within a second: `downs` steps from the top, then
  // Return; a menu that should not be there is closed with Escape.
  bool shown = false;
  // A shown menu runs its own message loop and holds up SendMessage until it closes, so the keys
  // have to come from a second thread that is started first. It looks for the menu up to 100
  // times, 10 ms apart. The flag is read only after the join, which also keeps the two threads
  // from touching it together.
  auto choose = [&](int downs) {
    shown = false;
    return std::thread([=, &shown] {
      HWND m = nullptr;
      for (int i = 0; i < 100 && !(m = menuShown()); ++i) Sleep(10);
      if (!m) return;
      shown = true;
      // Nothing is selected when the menu opens, so the first Down selects the top item and three
      // steps land on the third.
      for (int i = 0; i < downs; ++i) PostMessageW(m, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageW(m, WM_KEYDOWN, downs ? VK_RETURN : VK_ESCAPE, 0);
    });
  };
  std::thread picker = choose(0);
  SendMessageW(inner, WM_CONTEXTMENU, WPARAM(inner), MAKELPARAM(60, 60));
  picker.join();
  EXPECT_FALSE(shown);  // switched off: no menu of ours

  ASSERT_TRUE(PlayerEnableContextMenu(player, true));
  picker = choose(3);  // Play, Loop, Rewind
  SendMessageW(inner, WM_CONTEXTMENU, WPARAM(inner), MAKELPARAM(60, 60));
  picker.join();
  EXPECT_TRUE(shown);
  int frame = -1;
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  // The movie stood on frame 3, so frame 0 can only come from Rewind.
  EXPECT_EQ(frame, 0);
  picker = choose(4);  // ... Forward
  SendMessageW(inner, WM_CONTEXTMENU, WPARAM(inner), MAKELPARAM(60, 60));
  picker.join();
  // Forward moves one frame at a time, and two picks after the rewind give frame 2.
  picker = choose(4);
  SendMessageW(inner, WM_CONTEXTMENU, WPARAM(inner), MAKELPARAM(60, 60));
  picker.join();
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  EXPECT_EQ(frame, 2);
  PumpUntil([] { return false; }, 200);  // the menu's steps stopped the movie
  ASSERT_TRUE(PlayerCurrentFrame(player, frame));
  EXPECT_EQ(frame, 2);
  DestroyWindow(player);
}

TEST_F(PlayerControlTest, InputOnTheStageReachesTheEngine) {
  HWND player = Opaque();  // 400 x 300 showing a 200 x 100 stage twice its size, 50 pixels down
  HWND inner = PlayerInnerWindow(player);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Frames(1).Build()));
  // The focus is moved to the host first, so the check after the click shows that the click moved
  // it.
  SetFocus(host);
  // The stage is drawn at scale 2 from 50 pixels down, so window point (200, 150) is stage pixel
  // (100, 50). Positions arrive in twips, 20 to a pixel, giving 2000 and 1000. In the same way
  // (10, 60) becomes (5, 5), or 100 and 100 twips.
  SendMessageW(inner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150));
  EXPECT_EQ(GetFocus(), inner);  // a click gives the stage the focus
  SendMessageW(inner, WM_RBUTTONUP, 0, MAKELPARAM(10, 60));
  SendMessageW(inner, WM_KEYDOWN, 'Q', 0);
  SendMessageW(inner, WM_CHAR, L'q', 0);
  using K = InputEvent::Kind;
  const auto& in = scripts->inputs;
  // The exact count matters: each message must arrive as one event. The key message is sent
  // straight to the window and never translated, so the only character event is the one sent after
  // it.
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[0].kind, K::MouseDown);
  EXPECT_EQ(in[0].button, 0);
  EXPECT_DOUBLE_EQ(in[0].stageX, 100 * 20);
  EXPECT_DOUBLE_EQ(in[0].stageY, 50 * 20);
  EXPECT_EQ(in[1].kind, K::MouseUp);
  EXPECT_EQ(in[1].button, 1);
  EXPECT_DOUBLE_EQ(in[1].stageX, 5 * 20);
  EXPECT_DOUBLE_EQ(in[1].stageY, 5 * 20);
  EXPECT_EQ(in[2].kind, K::KeyDown);
  EXPECT_EQ(in[2].key, uint32_t('Q'));
  EXPECT_EQ(in[3].kind, K::Character);
  EXPECT_EQ(in[3].key, uint32_t(L'q'));
  DestroyWindow(player);
}

struct Rgb3 {
  int r, g, b;
  bool operator==(const Rgb3&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints colours in failures instead of raw
// bytes.
void PrintTo(const Rgb3& c, std::ostream* os) { *os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Reads the screen and not the window's own surface, so layering and whatever lies behind the
// player are part of the result. A point outside the window is allowed and shows what is there. If
// GetPixel fails, its error value reads as white, which no check here expects.
Rgb3 ScreenPixel(HWND w, int x, int y) {
  POINT p{x, y};
  ClientToScreen(w, &p);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// Stands in for the renderer: fills the frame rectangle it is given.
struct FrameMarker : render::Renderer {
  // The frame may reach past the buffer, as NoBorder's does from -100 to 500 across 400 pixels, so
  // the loops are clipped to the buffer. Everything outside the frame is left as the player
  // painted it.
  void Draw(const stage::Stage&, const StageView& view, PixelBuffer& target) override {
    for (int y = std::max(0, view.frame.top); y < std::min(target.height, view.frame.bottom); ++y)
      for (int x = std::max(0, view.frame.left); x < std::min(target.width, view.frame.right); ++x)
        target.pixels[size_t(y) * target.width + x] = 0xFFFF0000;
  }
};

TEST_F(PlayerControlTest, PaintsTheBackgroundAndPlacesTheFrameByScaleMode) {
  HWND player = Opaque();  // 400 x 300
  HWND inner = PlayerInnerWindow(player);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Background(0x33, 0x66, 0xCC).Frames(1).Build()));
  const Rgb3 movieBlue{0x33, 0x66, 0xCC}, red{0xFF, 0, 0};
  // UpdateWindow makes a pending paint happen at once, and the short wait lets the remaining
  // messages and timers run before pixels are read.
  auto settle = [&] {
    UpdateWindow(inner);
    PumpUntil([] { return false; }, 50);
  };
  settle();
  // No renderer yet: the whole window is the movie's background, letterbox included.
  for (POINT p : {POINT{1, 1}, POINT{200, 150}, POINT{398, 298}})
    EXPECT_EQ(ScreenPixel(inner, p.x, p.y), movieBlue);
  ASSERT_TRUE(PlayerPutBGColor(player, L"#00FF00"));
  settle();
  EXPECT_EQ(ScreenPixel(inner, 200, 150), (Rgb3{0, 0xFF, 0}));
  EXPECT_FALSE(PlayerPutBGColor(player, L"green"));
  // The number is read as red, green, blue from the high byte down, so 0x102030 gives red 0x10. It
  // replaces the colour set by text above.
  ASSERT_TRUE(PlayerPutBackgroundColor(player, 0x102030));
  settle();
  EXPECT_EQ(ScreenPixel(inner, 5, 5), (Rgb3{0x10, 0x20, 0x30}));
  ASSERT_TRUE(PlayerPutBackgroundColor(player, -1));
  DestroyWindow(player);

  // The parts come into play when a player is created, so a new player is needed to get this
  // renderer. These parts make no ScriptedEngine, so the fixture's engine and scripts pointers
  // must not be used from here on.
  EngineParts parts;
  parts.makeRenderer = [](Player&) { return std::make_unique<FrameMarker>(); };
  SetEngineParts(parts);
  player = Opaque();
  inner = PlayerInnerWindow(player);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Background(0x33, 0x66, 0xCC).Frames(1).Build()));
  // The stage is 200 x 100 in a 400 x 300 window. ShowAll takes the smaller ratio, 2, giving 400 x
  // 200 with 50 pixels over and under. NoBorder takes the larger, 3, giving 600 x 300 with 100
  // pixels cut off on either side. NoScale leaves 200 x 100 in the middle, starting at 100, 100.
  // Alignment then pushes the frame to an edge in place of centring it.
  struct Case {
    const wchar_t* scale;
    int scaleMode, align;
    RECT frame;  // in the 400 x 300 window
  } cases[] = {
      {L"ShowAll", -1, 0, {0, 50, 400, 250}},    {L"NoBorder", -1, 0, {-100, 0, 500, 300}},
      {L"ExactFit", -1, 0, {0, 0, 400, 300}},    {L"NoScale", -1, 0, {100, 100, 300, 200}},
      {nullptr, 3, 2 | 8, {200, 200, 400, 300}},  // NoScale, bottom right
      {nullptr, 0, 4, {0, 0, 400, 200}},          // ShowAll, top
  };
  for (const auto& c : cases) {
    // A null name means the mode is set by its number, so both setters are held to the same
    // placements.
    ASSERT_TRUE(c.scale ? PlayerPutScale(player, c.scale) : PlayerPutScaleMode(player, c.scaleMode));
    ASSERT_TRUE(PlayerPutAlignMode(player, c.align));
    settle();
    std::string name =
        c.scale ? std::string(c.scale, c.scale + wcslen(c.scale)) : "mode " + std::to_string(c.scaleMode);
    // The sample points lie just beside the places where the frames begin and end, such as 49 and
    // 51 around 50. A frame shifted or scaled slightly wrong changes the colour of some of them.
    for (int y : {1, 49, 51, 100, 150, 199, 201, 249, 251, 298}) {
      for (int x : {1, 99, 101, 199, 201, 299, 301, 398}) {
        bool inside = x >= c.frame.left && x < c.frame.right && y >= c.frame.top && y < c.frame.bottom;
        EXPECT_EQ(ScreenPixel(inner, x, y), inside ? red : movieBlue) << name << " at " << x << "," << y;
      }
    }
  }
  EXPECT_FALSE(PlayerPutScale(player, L"Stretch"));
  EXPECT_FALSE(PlayerPutScaleMode(player, 4));
  EXPECT_FALSE(PlayerPutAlignMode(player, 16));
  DestroyWindow(player);

  // A transparent player shows the movie's drawing and lets the black host show elsewhere.
  player = Transparent();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Background(0x33, 0x66, 0xCC).Frames(1).Build()));
  // The player was created hidden, and SW_SHOWNOACTIVATE shows it without taking the focus.
  ShowWindow(player, SW_SHOWNOACTIVATE);
  settle();
  EXPECT_EQ(ScreenPixel(player, 200, 150), red);
  // An opaque player shows the movie's blue above and below the frame. Here those bands must stay
  // clear, and the host's black comes through.
  EXPECT_EQ(ScreenPixel(player, 200, 20), (Rgb3{0, 0, 0}));
  EXPECT_EQ(ScreenPixel(player, 200, 280), (Rgb3{0, 0, 0}));
  // Half the size gives scale 1, so the frame covers rows 25 to 125: row 30 is red and row 140
  // shows the host. The position is repeated because MoveWindow takes screen coordinates for a
  // popup.
  MoveWindow(player, 40, 30, 200, 150, FALSE);  // the stage follows a new size
  settle();
  EXPECT_EQ(ScreenPixel(player, 100, 30), red);
  EXPECT_EQ(ScreenPixel(player, 100, 140), (Rgb3{0, 0, 0}));
  EXPECT_EQ(ScreenPixel(player, 300, 100), (Rgb3{0, 0, 0}));  // the host beyond the player
  DestroyWindow(player);
}

struct DrawCounter : render::Renderer {
  // Static because the player owns the renderer and the test never gets a pointer to it. The count
  // carries over between cases, so each one sets it back to zero.
  static inline int draws = 0;
  void Draw(const stage::Stage&, const StageView&, PixelBuffer&) override { ++draws; }
};

TEST_F(PlayerControlTest, NothingIsDrawnWhileThePlayerIsHiddenOrItsFormMinimised) {
  EngineParts parts;
  parts.makeRenderer = [](Player&) { return std::make_unique<DrawCounter>(); };
  SetEngineParts(parts);
  struct Case {
    const char* name;
    bool transparent;
    int hide, show;  // ShowWindow commands, for the player or, minimising, for its form
  } cases[] = {
      {"transparent player hidden", true, SW_HIDE, SW_SHOWNOACTIVATE},
      {"opaque player hidden", false, SW_HIDE, SW_SHOWNOACTIVATE},
      {"form minimised", false, SW_MINIMIZE, SW_RESTORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND player = c.transparent ? Transparent() : Opaque();
    ASSERT_NE(player, nullptr);
    // 60 frames a second that loop: every tick has a new frame to show.
    ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Rate(60 << 8).Frames(4).Build()));
    ShowWindow(player, SW_SHOWNOACTIVATE);
    // Minimising is done to the form. The child keeps its own WS_VISIBLE style then, so looking at
    // the player's style alone would not tell that it is out of sight.
    HWND target = c.hide == SW_MINIMIZE ? host : player;
    DrawCounter::draws = 0;
    // Drawing has to be seen first, or the zero counted while hidden would prove nothing.
    EXPECT_TRUE(PumpUntil([] { return DrawCounter::draws >= 3; }, 5000)) << "frames are drawn while shown";
    ShowWindow(target, c.hide);
    PumpUntil([] { return false; }, 50);  // what was under way when it was hidden
    DrawCounter::draws = 0;
    // 300 ms is the time of about 18 frames at this rate, so a player that kept drawing would be
    // noticed.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(DrawCounter::draws, 0) << "frames played while hidden are not drawn";
    ShowWindow(target, c.show);
    EXPECT_TRUE(PumpUntil([] { return DrawCounter::draws >= 3; }, 5000)) << "drawing resumes when shown";
    DestroyWindow(player);
  }
}

// At 25 frames a second, the 1.2 seconds measured should bring about 30 frames. The limits then
// allow at most 32 and at least 15.
TEST_F(PlayerControlTest, FramesArePacedAtTheMovieRate) {
  HWND player = Opaque();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(PutMovie(player, SwfBuilder().Size(200, 100).Rate(25 << 8).Frames(5).Build()));
  int entered = 0;
  scripts->onFrame = [&entered](size_t) { ++entered; };
  // Waiting for the first frame keeps start-up time out of the measurement, and the count starts
  // again from zero after it.
  ASSERT_TRUE(PumpUntil([&] { return entered > 0; }));
  entered = 0;
  auto start = std::chrono::steady_clock::now();
  PumpUntil([] { return false; }, 1200);  // the span measured
  // The limits use the time that really passed, because the wait can overrun its 1200 ms on a busy
  // machine.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Never ahead of the clock (one frame of slack at either end); a busy machine may fall behind,
  // but not by more than half.
  EXPECT_LE(entered, int(25 * seconds) + 2);
  EXPECT_GE(entered, int(25 * seconds * 0.5));
  DestroyWindow(player);
}

}  // namespace
}  // namespace parlo::player

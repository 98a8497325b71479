// The built-in modules and an extension library driven through the bridge as the movie calls it,
// against the real forms of a started application object under Wine.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "bridge/argument_list.h"
#include "engine/swf/tests/swf_builder.h"
#include "player/engine_parts.h"
#include "player/plain_script_engine.h"
#include "player/player.h"
#include "shell/application_host_win.h"
#include "shell/display_mode_service_win.h"
#include "shell/tests/host_test_fixture_win.h"
#include "support/tests/press_box_win.h"
#include "support/tests/pump_until_win.h"

namespace parlo {
namespace {

// What the movies hear: every value of the call variable and every event callback.
struct Heard {
  std::vector<std::string> lines;
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};
Heard* heard = nullptr;

struct RecordingEngine : player::PlainScriptEngine {
  bool SetVariable(const player::VariablePath& path, std::u16string_view value) override {
    if (path.target == std::vector<std::u16string>{u"qov"} && path.name == u"__callFunction")
      heard->lines.push_back("var:" + Narrow(std::u16string(value)));
    return PlainScriptEngine::SetVariable(path, value);
  }
};

// A call as the movie sends it: the form id, then the marked argument list.
std::u16string Call(std::u16string_view name, std::u16string_view args = u"",
                    std::u16string_view formId = u"0") {
  return Bridge().Dispatch(name, formId, std::u16string(u"&lt;{parlo}&gt;") + std::u16string(args));
}

std::u16string Decimal(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::wstring TitleOf(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

// The modal form's movie answering while its loop runs.
void CALLBACK EndModalFromTheMovie(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Call(u"qov.Application.exitWithModalResult", u"chosen", u"1");
}

// Bounds the modal loop when the call above does not end it.
HWND modalWindow = nullptr;
void CALLBACK GiveUpOnTheModalLoop(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ShowWindow(modalWindow, SW_HIDE);
}

class ModulesThroughFormsTest : public HostTest {
 protected:
  ModulesThroughFormsTest() : HostTest(u"parlo_modules_forms_test") {}
  void SetUp() override {
    HostTest::SetUp();
    heard = &heard_;
    player::EngineParts parts;
    parts.makeScriptEngine = [](player::Player& p) {
      p.AddExternalCallback(u"QOVAS3EVENTCALLBACK", [](const std::vector<player::ExternalValue>& args) {
        heard->lines.push_back("ei:" + (args.empty() ? std::string() : Narrow(args[0].text)));
        return player::ExternalValue{};
      });
      return std::make_unique<RecordingEngine>();
    };
    player::SetEngineParts(parts);
    WriteFile(u"movie.swf", swf::testing::SwfBuilder().Version(9).Label("main").Frames(3).Build());
  }
  void TearDown() override {
    app_.Shutdown();
    DisplayModes().Release();
    player::SetEngineParts({});
    heard = nullptr;
    HostTest::TearDown();
  }
  // An application (no screen saver) with a visible main form of 400 x 300 pixels and a hidden
  // second form, both with a movie.
  void StartApp(const pack::Json& extra = pack::Json::object()) {
    pack::Json manifest = {{"title", "Wired"},
                           {"applicationType", "none"},
                           {"forms", pack::Json::array({pack::Json{{"name", "main"},
                                                                   {"sizeUnit", "pixels"},
                                                                   {"x", 50},
                                                                   {"y", 40},
                                                                   {"width", 400},
                                                                   {"height", 300},
                                                                   {"movie", "movie.swf"}},
                                                        pack::Json{{"name", "second"},
                                                                   {"visible", false},
                                                                   {"sizeUnit", "pixels"},
                                                                   {"width", 200},
                                                                   {"height", 150},
                                                                   {"movie", "movie.swf"}}})}};
    manifest.update(extra);
    WritePackageFile(manifest);
    // No screen-saver window to embed the main form in.
    ASSERT_TRUE(app_.Start(GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(app_.mainForm(), nullptr);
    main_ = app_.mainForm()->window();
    ASSERT_TRUE(IsWindow(main_));
  }

  Heard heard_;
  ApplicationHost app_;
  HWND main_ = nullptr;
};

TEST_F(ModulesThroughFormsTest, CreateFormMakesARealWindowWithTheGivenPlaceAndStyle) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  EXPECT_EQ(Call(u"qov.Application.createForm", u"extra,dialog," + work_ + u"\\movie.swf,30,20,250,150"),
            u"true");
  Form* extra = static_cast<Form*>(Bridge().FindFormByName(u"extra"));
  ASSERT_NE(extra, nullptr);
  HWND w = extra->window();
  ASSERT_TRUE(IsWindow(w));
  RECT r, client;
  GetWindowRect(w, &r);
  GetClientRect(w, &client);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(client.right, 250);  // the size asked for is the client area's
  EXPECT_EQ(client.bottom, 150);
  EXPECT_GT(r.bottom - r.top, 150);  // "dialog" has a frame and a caption
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_);
  EXPECT_NE(extra->playerWindow(), nullptr);
  // The same name again, too few arguments, or a movie that is not there: nothing is made.
  EXPECT_EQ(Call(u"qov.Application.createForm", u"extra,dialog," + work_ + u"\\movie.swf,0,0,10,10"),
            u"false");
  EXPECT_EQ(Call(u"qov.Application.createForm", u"other,dialog," + work_ + u"\\movie.swf,0,0,10"), u"false");
  EXPECT_EQ(Call(u"qov.Application.createForm", u"other,dialog," + work_ + u"\\none.swf,0,0,10,10"),
            u"false");
  EXPECT_EQ(Bridge().FindFormByName(u"other"), nullptr);
  EXPECT_EQ(Call(u"qov.Application.getFormNames"),
            u"[&quot;main&quot;,&quot;second&quot;,&quot;extra&quot;]");
}

TEST_F(ModulesThroughFormsTest, SwitchFullScreenTwiceThenBackRestoresTheMainFormsStyle) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const LONG style = GetWindowLongW(main_, GWL_STYLE);
  RECT before;
  GetWindowRect(main_, &before);
  Call(u"qov.Application.switchFullScreen", u"true");
  Call(u"qov.Application.switchFullScreen", u"true");  // the style is saved once, not over again
  EXPECT_EQ(GetWindowLongW(main_, GWL_STYLE) & (WS_POPUP | WS_CAPTION), WS_POPUP);
  EXPECT_TRUE(IsZoomed(main_));
  // (Wine keeps an owned window out of the top-most band, so that placement is not checked here.)
  RECT full;
  GetWindowRect(main_, &full);
  EXPECT_GE(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  Call(u"qov.Application.switchFullScreen", u"false");
  EXPECT_EQ(GetWindowLongW(main_, GWL_STYLE), style);
  EXPECT_FALSE(IsZoomed(main_));
  RECT after;
  GetWindowRect(main_, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(ModulesThroughFormsTest, GetIsMinimizedFollowsARealMinimise) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  EXPECT_EQ(Call(u"qov.Application.getisMinimized"), u"false");
  ShowWindow(main_, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(main_) != FALSE; }));
  EXPECT_EQ(Call(u"qov.Application.getisMinimized"), u"true");
  ShowWindow(main_, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(main_); }));
  EXPECT_EQ(Call(u"qov.Application.getisMinimized"), u"false");
  Call(u"qov.Application.minimize");  // the movie's own minimise reaches the same window
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(main_) != FALSE; }));
  EXPECT_EQ(Call(u"qov.Application.getisMinimized"), u"true");
}

TEST_F(ModulesThroughFormsTest, ExitWithModalResultEndsAModalFormsLoopWithItsText) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  Form* second = app_.forms()[1].get();
  // The movie of the modal form calls while the modal loop runs.
  modalWindow = second->window();
  SetTimer(nullptr, 0, 50, EndModalFromTheMovie);
  const UINT_PTR bound = SetTimer(nullptr, 0, 10000, GiveUpOnTheModalLoop);
  const std::u16string result(FromExt(second->ShowModal()));
  KillTimer(nullptr, bound);
  EXPECT_EQ(result, u"chosen");
  EXPECT_FALSE(IsWindowVisible(second->window()));
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_TRUE(IsWindowVisible(main_));
}

TEST_F(ModulesThroughFormsTest, TimerTicksReachTheRealPlayerOnBothRoads) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const auto tick = [](int count) { return "onAppTimer2!}}v{}!" + std::to_string(count); };
  // Before the movie says it is ready, both events come through the call variable.
  Call(u"qov.Application.Timer.start", u"2,20,true");
  ASSERT_TRUE(PumpUntil([&] { return heard_.Has("var:" + tick(2)); }));
  EXPECT_TRUE(heard_.Has("var:" + tick(0)));
  EXPECT_TRUE(
      heard_.Has("var:qov.__dispatchEvent!}}v{}!Timer2!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>0"));
  Call(u"qov.Application.Timer.stop", u"2");

  // After "qov.flash9ready" the timer's own event takes the callback; the dispatched one stays.
  Bridge().Dispatch(u"qov.flash9ready", u"0", u"");
  heard_.lines.clear();
  Call(u"qov.Application.Timer.start", u"2,20,true");  // a restart counts from 0 again
  ASSERT_TRUE(PumpUntil([&] { return heard_.Has("ei:" + tick(1)); }));
  EXPECT_TRUE(heard_.Has("ei:" + tick(0)));
  EXPECT_FALSE(heard_.Has("var:" + tick(0)));
  EXPECT_TRUE(
      heard_.Has("var:qov.__dispatchEvent!}}v{}!Timer2!}}v{}!Application.Timer!}}v{}!!}}v{}!count<{z}>0"));
  Call(u"qov.Application.Timer.stopAll");
}

TEST_F(ModulesThroughFormsTest, ExitWithAskKeepsRunningOnCancelAndHidesTheMainFormOnOk) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  BoxSeen cancelled;
  std::thread cancel = PressLater(L"Information", IDCANCEL, cancelled);
  Call(u"qov.Application.exit", u"ask,Leave now?");
  cancel.join();
  EXPECT_EQ(cancelled.message, L"Leave now?");
  EXPECT_TRUE(cancelled.hasIcon);
  EXPECT_EQ(cancelled.buttons.size(), 2u);
  EXPECT_TRUE(IsWindowVisible(main_));

  BoxSeen confirmed;
  std::thread ok = PressLater(L"Information", IDOK, confirmed);
  Call(u"qov.Application.exit", u"ask,Leave now?");
  ok.join();
  EXPECT_EQ(confirmed.message, L"Leave now?");
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_TRUE(IsWindow(main_));
}

TEST_F(ModulesThroughFormsTest, SampleExtensionSetsTheRealTitleAndReadsTheRealWidth) {
  ASSERT_TRUE(CopyFileW(Wide(ExtensionFile("sample.qdd")), Wide(work_ + u"\\sample.bin"), FALSE));
  ASSERT_NO_FATAL_FAILURE(StartApp({{"extensionModules", pack::Json::array({"sample.bin"})}}));
  EXPECT_EQ(Call(u"qov.Extensions.Sample.echo", u"one,two"), u"one,two");
  Call(u"qov.Extensions.Sample.setTitle", u"From the library");
  EXPECT_EQ(TitleOf(main_), L"From the library");
  RECT r;
  GetWindowRect(main_, &r);
  EXPECT_EQ(Call(u"qov.Extensions.Sample.getWidth"), Decimal(r.right - r.left));
  // The calling form is the one the slots act on.
  Call(u"qov.Extensions.Sample.setTitle", u"Second", u"1");
  EXPECT_EQ(TitleOf(app_.forms()[1]->window()), L"Second");
  EXPECT_EQ(TitleOf(main_), L"From the library");
}

}  // namespace
}  // namespace parlo

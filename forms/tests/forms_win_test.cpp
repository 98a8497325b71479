// Forms under Wine, in one process with real windows and players: creation and styles,
// geometry, fades, the procedures' rules and every event text as the movie receives it.
#include <windows.h>
// after windows.h, which it needs
#include <gtest/gtest.h>
#include <shlobj.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bridge/argument_list.h"
#include "bridge/windows_services_win.h"
#include "engine/swf/tests/swf_builder.h"
#include "forms/form_flags.h"
#include "forms/form_ui_win.h"
#include "forms/form_win.h"
#include "package/movie_protection.h"
#include "package/scramble.h"
#include "player/engine_parts.h"
#include "player/plain_script_engine.h"
#include "player/player.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

using swf::testing::SwfBuilder;

// Shows any non-ASCII unit as '?', so an unexpected character makes a comparison fail visibly and
// is not cut down to some other letter.
std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

// Runs this thread's message loop until `done` holds, because timers and posted messages are
// delivered only while somebody pumps. The condition is tested before the deadline, so one that
// already holds succeeds without pumping. False means the time ran out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    // Gives up the processor between rounds, so that fade threads can run and the wait does not
    // spin.
    Sleep(5);
  }
  return true;
}

// What the movie hears: every value of the call variable and every ExternalInterface event call.
struct RecordingEngine : player::PlainScriptEngine {
  // Borrowed from the fixture, whose list must outlive every player that holds this engine.
  std::vector<std::u16string>* calls;
  explicit RecordingEngine(std::vector<std::u16string>* c) : calls(c) {}
  // Records just the values written to qov.__callFunction, then passes every assignment on to the
  // base class, so that variables still read back as set. The "var:" prefix tells this road from
  // "ei:" for ExternalInterface.
  bool SetVariable(const player::VariablePath& path, std::u16string_view value) override {
    if (path.target == std::vector<std::u16string>{u"qov"} && path.name == u"__callFunction")
      calls->push_back(u"var:" + std::u16string(value));
    return PlainScriptEngine::SetVariable(path, value);
  }
};

// Stands in for the application around the forms. The fields are public so that a test can set the
// application type, the modal result or the menu modes before a form asks for them.
struct TestApplication final : FormApplication {
  std::int32_t type = 0;
  HWND owner = nullptr;
  std::u16string executionPath;
  // Plain pointers in the order of creation, not owners. The modal timer callback takes the first
  // entry for the main form.
  std::vector<Form*> forms;
  std::u16string modal;
  std::u16string trayMode = u"function", contextMode = u"function";
  std::int32_t ApplicationType() const override { return type; }
  HWND HiddenOwnerWindow() const override { return owner; }
  std::u16string ExecutionPath() const override { return executionPath; }
  std::vector<Form*> AllForms() const override { return forms; }
  void ClearModalResult() override { modal.clear(); }
  std::u16string ModalResult() const override { return modal; }
  std::u16string& TrayMenuMode() override { return trayMode; }
  std::u16string& ContextMenuMode() override { return contextMode; }
  // The minimize step is only noted here, so a test can check which form id was handed over
  // without any window changing state.
  std::vector<std::int32_t> minimized;
  void MinimizeStep(std::int32_t formId) override { minimized.push_back(formId); }
  FormUi* ui = nullptr;  // none: the forms work without menus, tray, splash and shapes
  FormUi* Ui() override { return ui; }
};

// Gives each test a fresh temporary folder, an engine that writes down what the movie hears, and
// helpers that make forms. All forms of a test share one call list, so an entry tells which form
// it came from only if its text carries the form's name.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static makes the registration happen once per process; registering the same class name
    // again would fail in the second test.
    static bool registered = RegisterFormWindowClass(GetModuleHandleW(nullptr));
    ASSERT_TRUE(registered);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = FromWide(temp) + u"parlo_forms_test";
    // Clears what an aborted earlier run may have left, so that stale loader or data files cannot
    // satisfy a check.
    std::filesystem::remove_all(std::filesystem::path(Wide(folder_)));
    std::filesystem::create_directories(std::filesystem::path(Wide(folder_)));
    app_.executionPath = folder_;
    player::EngineParts parts;
    parts.makeScriptEngine = [this](player::Player& p) {
      // Each new player overwrites this, so engine_ points at the player made last. It is not
      // owned and is valid only while that player's form lives.
      engine_ = &p;
      // Catches the ExternalInterface road. A call without arguments is still recorded, as a bare
      // "ei:", so it cannot go unnoticed.
      p.AddExternalCallback(u"QOVAS3EVENTCALLBACK", [this](const std::vector<player::ExternalValue>& args) {
        calls_.push_back(u"ei:" + (args.empty() ? std::u16string() : args[0].text));
        return player::ExternalValue{};
      });
      return std::make_unique<RecordingEngine>(&calls_);
    };
    player::SetEngineParts(parts);
  }
  void TearDown() override {
    // Destroys the forms in reverse order, so that owned child forms go before the main form whose
    // window owns theirs. Each leaves the bridge first, while its id can still be read. A slot may
    // already be empty because a test reset it.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
      if (*it) Bridge().UnregisterForm((*it)->id());
      it->reset();
    }
    forms_.clear();
    // The engine factory captures this fixture, so it must be replaced before the fixture goes, or
    // the next player made would call into a dead object.
    player::SetEngineParts({});
    std::filesystem::remove_all(std::filesystem::path(Wide(folder_)));
  }

  // The stream closes at the return, so the file is complete on disk before the caller hands out
  // the path.
  std::u16string Write(const std::u16string& name, const std::vector<std::uint8_t>& bytes) {
    const std::u16string path = folder_ + u"\\" + name;
    std::ofstream f(std::filesystem::path(Wide(path)), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A visible standard form with a movie of the given version.
  FormDefinition Definition(std::uint8_t version = 9, const std::string& label = "main") {
    FormDefinition d;
    d.name = u"Main";
    d.title = u"Forms test";
    d.x = 100;
    d.y = 80;
    d.width = 320;
    d.height = 240;
    d.visible = true;
    d.titleBarHidden = false;
    d.escCloses = true;
    d.altF4Closes = true;
    d.alpha = 255;
    d.backgroundColour = 0x00336699;
    // Non-fatal, because a function that returns a value cannot use the ASSERT form. The label
    // goes into the movie so that a test can later tell which movie a player is running.
    EXPECT_TRUE(
        LoadMovieFile(d, Write(u"movie.swf", SwfBuilder().Version(version).Label(label).Frames(3).Build())));
    return d;
  }
  // Creates, registers and loads a form the way the tests need it. forms_ owns the form and the
  // returned pointer is borrowed. Tests that expect a refused load pass expectLoad as false.
  Form* Make(const FormDefinition& d, HWND owner = nullptr, HWND embedding = nullptr,
             bool expectLoad = true) {
    // Ids follow the number of forms made, so the first form of a test gets id 0. Emptying forms_
    // starts the count again, and nextId_ shifts it for tests that need a certain id.
    const std::int32_t id = static_cast<std::int32_t>(forms_.size()) + nextId_;
    forms_.push_back(std::make_unique<Form>(app_, id, owner, GetModuleHandleW(nullptr), embedding));
    Form* f = forms_.back().get();
    app_.forms.push_back(f);
    // Comes before LoadForm, so that the bridge can already find the form by its id while the
    // movie is starting.
    Bridge().RegisterForm(id, f);
    EXPECT_EQ(f->LoadForm(GetModuleHandleW(nullptr), d, folder_), expectLoad);
    return f;
  }
  // The player window hosts an inner one that receives mouse and keyboard input, so simulated
  // input has to go there.
  HWND Inner(Form* f) { return player::PlayerInnerWindow(f->playerWindow()); }
  // The calls the movie received since the last look, and forgets them.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(Narrow(c));
    // Forgetting the calls lets the next look see just what happened since, with exact lists
    // instead of growing ones.
    calls_.clear();
    return out;
  }
  // Looks for the whole text and leaves the list alone, so several checks can follow one action.
  // Call Calls() or clear the list first when old entries could match.
  bool Saw(const std::string& text) {
    for (const auto& c : calls_)
      if (Narrow(c) == text) return true;
    return false;
  }

  TestApplication app_;
  std::u16string folder_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<std::u16string> calls_;
  player::Player* engine_ = nullptr;
  std::int32_t nextId_ = 0;
};

// Screen coordinates of the whole window with its frame.
RECT RectOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r;
}
// Left and top of a client rectangle are 0, so right and bottom are the client width and height.
RECT ClientOf(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r;
}
LONG StyleOf(HWND w) { return GetWindowLongW(w, GWL_STYLE); }
LONG ExStyleOf(HWND w) { return GetWindowLongW(w, GWL_EXSTYLE); }

TEST_F(FormsTest, WindowsStylesAndClientSizePerStyleIndexModeAndTitleBar) {
  struct Case {
    std::int32_t styleIndex, windowMode;
    bool titleBarHidden;
    LONG style, exStyle;  // as created, with WS_VISIBLE
  };
  // The values are those of the creation table with WS_VISIBLE (0x10000000) added: style 0 goes
  // from 0x02C00000 to 0x12C00000. Window mode 1 adds the layered bit 0x80000 to the tool window's
  // 0x80, and mode 2 turns a sizeable form into a borderless popup.
  const Case cases[] = {
      {0, 0, false, 0x12C00000, 0},       {1, 0, false, 0x12C40000, 0},
      {2, 0, false, 0x12C00000, 0x80},    {3, 0, false, 0x12C40000, 0x80},
      {4, 0, false, 0x12C80000, 0},       {5, 0, false, (LONG)0x92080000, 0},
      {0, 0, true, (LONG)0x92880000, 0},  {4, 0, true, (LONG)0x92400000, 0},
      {2, 1, false, 0x12C00000, 0x80080}, {1, 2, false, (LONG)0x92080000, 0},
  };
  for (const Case& c : cases) {
    FormDefinition d = Definition();
    d.styleIndex = c.styleIndex;
    d.windowMode = c.windowMode;
    d.titleBarHidden = c.titleBarHidden;
    Form* f = Make(d);
    HWND w = f->window();
    ASSERT_TRUE(w);
    // Windows adds WS_CLIPSIBLINGS to top-level windows on its own, so it is masked out before the
    // exact comparison.
    const LONG mask = ~(WS_CLIPSIBLINGS);
    EXPECT_EQ(StyleOf(w) & mask, c.style) << c.styleIndex << "/" << c.windowMode << "/" << c.titleBarHidden;
    // Looks at two bits alone, since the system may add others, such as the window edge, that
    // depend on the frame.
    EXPECT_EQ(ExStyleOf(w) & (WS_EX_TOOLWINDOW | WS_EX_LAYERED), c.exStyle) << c.styleIndex;
    EXPECT_EQ(ClientOf(w).right, 320) << c.styleIndex;  // the frame is added around the client size
    EXPECT_EQ(ClientOf(w).bottom, 240) << c.styleIndex;
    EXPECT_EQ(RectOf(w).left, 100);
    EXPECT_EQ(GetParent(f->playerWindow()), w);
    // The mask is WS_CHILD, WS_VISIBLE and WS_CLIPCHILDREN together.
    EXPECT_EQ(StyleOf(f->playerWindow()) & 0x52000000, 0x52000000);
    EXPECT_EQ(ClientOf(f->playerWindow()).right, 320);
    EXPECT_EQ(Form::FromPlayerWindow(Inner(f)), f);  // the player window table and subclassing
    // Destroys the form but keeps its empty slot, so the ids go on counting and TearDown steps
    // over it.
    forms_.back().reset();
    EXPECT_EQ(Form::FromPlayerWindow(Inner(f)), nullptr);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(FormsTest, GeometryCentringEmbeddingAndThePreviewMovie) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  FormDefinition d = Definition();
  d.styleIndex = 5;
  d.positionUnit = 1;
  d.sizeUnit = 1;
  d.x = 10;
  d.y = 10;
  d.width = 50;
  d.height = 50;
  Form* f = Make(d);
  // Repeats the product with the single-precision factor widened to double. A plain 0.01 would
  // differ by a pixel on some screen widths: 1024 gives 511 this way, not 512.
  EXPECT_EQ(ClientOf(f->window()).right, static_cast<LONG>(sw * static_cast<double>(0.01f) * 50));
  EXPECT_EQ(RectOf(f->window()).left, static_cast<LONG>(sw * static_cast<double>(0.01f) * 10));
  d.centred = true;
  Form* centred = Make(d);
  // Half of the stored 50 is 25, although the window is really half the screen wide. The window is
  // therefore not visibly centred, and the test keeps it so.
  EXPECT_EQ(RectOf(centred->window()).left, sw / 2 - 25);  // by the stored 50, not the pixels
  EXPECT_EQ(RectOf(centred->window()).top, sh / 2 - 25);

  // A screen-saver preview: the main form becomes a child filling the small host and plays the
  // preview movie.
  app_.type = 1;
  // Plays the small preview box of the screen-saver settings. Its size is what makes the form
  // choose the preview movie.
  HWND saver = CreateWindowExW(0, L"STATIC", L"saver", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr,
                               nullptr, nullptr, nullptr);
  FormDefinition preview = Definition(9, "preview");
  FormDefinition main = Definition(9, "full");
  main.previewMovie = preview.movie;
  // Destroys the earlier forms and lets the ids start again at 0, so the next form made is the
  // main form.
  forms_.clear();
  app_.forms.clear();
  Form* embedded = Make(main, nullptr, saver);
  EXPECT_TRUE(embedded->embeddedAtReducedSize());
  EXPECT_EQ(GetParent(embedded->window()), saver);
  EXPECT_EQ(StyleOf(embedded->window()) & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(ClientOf(embedded->window()).right, 152);
  // A label exists in just one of the two movies, so a successful jump proves which one was
  // loaded.
  EXPECT_TRUE(player::PlayerTGotoLabel(embedded->playerWindow(), L"/", L"preview"));
  EXPECT_FALSE(player::PlayerTGotoLabel(embedded->playerWindow(), L"/", L"full"));
  forms_.clear();
  // With the host as large as the screen this is a real run, no longer a preview, so the same
  // definition must now play its own movie.
  MoveWindow(saver, 0, 0, sw, sh, TRUE);  // a full-screen run plays the movie itself
  embedded = Make(main, nullptr, saver);
  EXPECT_FALSE(embedded->embeddedAtReducedSize());
  EXPECT_TRUE(player::PlayerTGotoLabel(embedded->playerWindow(), L"/", L"full"));
  // The form goes before its host, because destroying the host would take the embedded child
  // window with it.
  forms_.clear();
  DestroyWindow(saver);

  // A kiosk's main form is a visible full-screen popup.
  app_.type = 2;
  // The definition asks for a 320 x 240 form with a title bar; application type 2 overrides both
  // with a popup of the screen's size.
  Form* kiosk = Make(Definition());
  EXPECT_EQ(StyleOf(kiosk->window()) & (WS_POPUP | WS_VISIBLE | WS_CAPTION), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(RectOf(kiosk->window()).right - RectOf(kiosk->window()).left, sw);
  EXPECT_EQ(RectOf(kiosk->window()).bottom - RectOf(kiosk->window()).top, sh);
}

TEST_F(FormsTest, VersionEightPlaysThroughThePatchedLoaderAndItsDataFile) {
  // Makes the form's id 7, which gives files named ~swd8 and the six digits "000007" inside the
  // loader.
  nextId_ = 7;
  FormDefinition d = Definition(6);
  Form* f = Make(d);
  ASSERT_TRUE(f->ready());
  std::ifstream loader(std::filesystem::path(Wide(folder_ + u"\\~swd8.swf")), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(loader)), {});
  EXPECT_EQ(bytes.substr(0, 3), "FWS");
  EXPECT_NE(bytes.find("000007"), std::string::npos);
  // The marker must be gone, not merely followed by the id, or the loader would look for its data
  // under the wrong name.
  EXPECT_EQ(bytes.find("!}id}!"), std::string::npos);
  std::ifstream data(std::filesystem::path(Wide(folder_ + u"\\~swd8.dat")), std::ios::binary);
  const std::string movie((std::istreambuf_iterator<char>(data)), {});
  ASSERT_GT(movie.size(), 4u);
  // The byte after the three signature letters is the version. The data file gets 8 although the
  // movie came in as 6, and the caller's definition still says 6 because the form changed its own
  // copy.
  EXPECT_EQ(movie[3], 8);         // a version-6 movie is written as version 8
  EXPECT_EQ(MovieVersion(d), 6);  // the form's own copy of the definition changed, not the caller's
  ASSERT_NE(engine_, nullptr);
  // The stored 0x00336699 reaches the player unswapped.
  EXPECT_EQ(engine_->BackgroundColor(), 0x336699u);  // the stored colour, red still first
}

TEST_F(FormsTest, ResourceHandlerReadsTheVirtualPrefixFileUrlsAndAbsolutePaths) {
  Form* f = Make(Definition());
  std::filesystem::create_directories(std::filesystem::path(Wide(folder_ + u"\\sub")));
  Write(u"sub\\a.swf", SwfBuilder().Label("loaded").Build());
  const std::wstring absolute = std::wstring(Wide(folder_)) + L"\\sub\\a.swf";
  // Four spellings of the same file. The folder is the form's execution path, so the first two are
  // relative to it and the last two name the file outright.
  for (const std::wstring& url : {std::wstring(L"http://parlo/sub/a.swf"), std::wstring(L"file:///sub/a.swf"),
                                  L"file://" + absolute, absolute}) {
    EXPECT_TRUE(player::PlayerLoadMovie(f->playerWindow(), 3, url.c_str())) << Narrow(FromWide(url));
  }
  // A missing file under the same prefix must fail, which shows that the successes above really
  // read the file.
  EXPECT_FALSE(player::PlayerLoadMovie(f->playerWindow(), 3, L"http://parlo/sub/missing.swf"));
}

TEST_F(FormsTest, FadeInReachesTheTargetAfterTargetTimesTenMilliseconds) {
  FormDefinition d = Definition();
  d.windowMode = 1;
  // The fade takes ten milliseconds per alpha step, so a target of 60 needs about 600 ms.
  d.alpha = 60;
  d.fadeIn = 1;
  d.fadeOut = 1;
  const auto start = std::chrono::steady_clock::now();
  Form* f = Make(d);
  BYTE alpha = 0;
  DWORD how = 0;
  COLORREF key;
  // Mode 1 makes the form translucent, so unlike in the ordinary modes the requested fade is kept.
  ASSERT_TRUE(f->fadeOut());
  // Bounded generously: a loaded machine may delay the thread, whose clock then catches up.
  ASSERT_TRUE(PumpUntil([&] { return f->currentAlpha() == 60; }, 10000));
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The lower bound is 100 ms under the nominal 600 to allow for coarse timers. It still catches a
  // fade that jumps straight to the target.
  EXPECT_GE(took.count(), 500);  // about 600 ms
  ASSERT_TRUE(GetLayeredWindowAttributes(f->window(), &key, &alpha, &how));
  EXPECT_EQ(alpha, 60);
  EXPECT_EQ(f->GetAlpha(), 60);

  // The main form's close fades out, then hides; shown again, it fades out again.
  for (int round = 0; round < 2; ++round) {
    // Close only starts the fade and returns, so the window must still be visible on the next
    // line.
    f->Close();
    EXPECT_TRUE(IsWindowVisible(f->window()));
    // Waits for two things: the window is hidden and the alpha is back at its target of 60.
    // Without the second, Show would bring back a window that is still faded out, and the second
    // round would have nothing to fade.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(f->window()) && f->currentAlpha() == 60; }, 10000))
        << round;
    f->Show();
  }
  const std::wstring name = f->fadeQuitEventName();
  wchar_t expected[64];
  // The name is built from the address of the form in lower-case hex without padding, so it
  // differs between forms that live at the same time.
  std::swprintf(expected, 64, L"FormThreadQuitEvent:%x",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(f)));
  EXPECT_EQ(name, expected);
}

TEST_F(FormsTest, ATransparentPlayerIsALayeredPopupBesideAnInvisibleHost) {
  FormDefinition d = Definition();
  d.windowMode = 3;
  // Beyond the range of a byte; GetAlpha must later answer 255 and not the wrapped 44.
  d.alpha = 300;  // clamped
  Form* f = Make(d);
  ASSERT_TRUE(f->transparentPlayer);
  HWND host = f->window(), player = f->playerWindow();
  EXPECT_EQ(StyleOf(host) & (WS_VISIBLE | WS_SYSMENU | WS_POPUP), WS_VISIBLE | WS_SYSMENU);
  BYTE alpha = 1;
  DWORD how = 0;
  COLORREF key;
  ASSERT_TRUE(GetLayeredWindowAttributes(host, &key, &alpha, &how));
  EXPECT_EQ(alpha, 0);  // the host is never seen
  // The player is a separate popup owned by the host, not its child, so it stays above the host,
  // but Windows does not move it along.
  EXPECT_EQ(GetWindow(player, GW_OWNER), host);
  EXPECT_EQ(StyleOf(player) & (WS_POPUP | WS_CHILD), WS_POPUP);
  EXPECT_TRUE(ExStyleOf(player) & WS_EX_LAYERED);
  EXPECT_EQ(f->GetPlayerWindow(), player);
  EXPECT_EQ(Form::FromPlayerWindow(player), f);
  EXPECT_EQ(RectOf(player).left, 100);
  EXPECT_EQ(RectOf(player).right - RectOf(player).left, 320);  // no frame on this road
  EXPECT_EQ(f->GetAlpha(), 255);
  EXPECT_TRUE(f->SetAlpha(ToExt(u"77")));
  EXPECT_EQ(f->GetAlpha(), 77);
  // Since an owned popup is not moved by the system, the form itself must place the player again
  // whenever the host moves.
  MoveWindow(host, 150, 90, 320, 240, TRUE);  // the player follows its host
  EXPECT_EQ(RectOf(player).left, 150);
  EXPECT_EQ(RectOf(player).top, 90);
}

// The window mode is left at 0, so the requested fades are dropped. Close therefore hides the
// window before it returns, and the test needs no message pump.
TEST_F(FormsTest, FadesNeedATranslucentFormSoSuchAMainFormHidesAtOnce) {
  FormDefinition d = Definition();
  d.fadeIn = 1;
  d.fadeOut = 1;
  Form* f = Make(d);
  EXPECT_FALSE(f->fadeOut());
  f->Close();
  EXPECT_FALSE(IsWindowVisible(f->window()));
}

TEST_F(FormsTest, EventsReachTheMovieOnBothRoads) {
  Form* f = Make(Definition());
  calls_.clear();
  f->Maximize();
  RECT c = ClientOf(f->window()), r = RectOf(f->window());
  // Builds the expected pair for a geometry event: the direct call with its arguments and the
  // dispatched twin with named values. The parts are joined by "!}}v{}!". The sizes are read after
  // the window has changed, so the text holds the final geometry.
  auto geometry = [&](const char* event) {
    char direct[256], dispatched[512];
    std::snprintf(direct, sizeof direct, "var:on%s!}}v{}!Main!}}v{}!%ld!}}v{}!%ld!}}v{}!%ld!}}v{}!%ld", event,
                  c.right, c.bottom, r.right - r.left, r.bottom - r.top);
    std::snprintf(dispatched, sizeof dispatched,
                  "var:qov.__dispatchEvent!}}v{}!%s!}}v{}!Application!}}v{}!!}}v{}!formname<{z}>Main<{!z!}>"
                  "clientWidth<{z}>%ld<{!z!}>clientHeight<{z}>%ld<{!z!}>width<{z}>%ld<{!z!}>height<{z}>%ld",
                  event, c.right, c.bottom, r.right - r.left, r.bottom - r.top);
    return std::vector<std::string>{direct, dispatched};
  };
  std::vector<std::string> got = Calls();
  const auto maximize = geometry("FormMaximize");
  ASSERT_GE(got.size(), 2u);
  // The size change itself may raise events first, so the comparison takes just the last two
  // entries.
  EXPECT_EQ(std::vector<std::string>(got.end() - 2, got.end()), maximize);  // Maximize raises it last

  calls_.clear();
  // Focus messages are sent, not posted, so the movie has heard of the change by the time SetFocus
  // returns.
  SetFocus(f->window());
  EXPECT_TRUE(Saw("var:onFormChangeFocus!}}v{}!Main!}}v{}!true"));
  EXPECT_TRUE(
      Saw("var:qov.__dispatchEvent!}}v{}!FormChangeFocus!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true"));
  // The host window does lose the focus here, but to its own player, and for the movie the form is
  // still the active one.
  SetFocus(Inner(f));  // to its own player: no loss reported
  EXPECT_FALSE(Saw("var:onFormChangeFocus!}}v{}!Main!}}v{}!false"));

  // The movie announces itself EI-ready through a call: direct calls take ExternalInterface,
  // dispatched events stay on the variable.
  ASSERT_TRUE(engine_);
  // The movie's own announcement switches the direct calls over. eiReady is the flag that decides
  // the road, and the test later clears it by hand to go back to the variable.
  const auto answer = engine_->CallContainer(u"qov.flash9ready", {player::ExternalValue::String(u"0")});
  EXPECT_TRUE(f->eiReady);
  calls_.clear();
  // With eiReady set, the direct call shows up as "ei:" while the dispatched text still travels as
  // "var:".
  SendMessageW(f->window(), WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(
      Calls(),
      (std::vector<std::string>{
          "ei:onAppChangeFocus!}}v{}!true",
          "var:qov.__dispatchEvent!}}v{}!AppChangeFocus!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true"}));
  f->eiReady = false;
  f->Minimize();
  got = Calls();
  // Minimizing the main form raises two pairs, FormMinimize and then AppMinimize, so at least four
  // entries are needed before the last two can be read.
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[got.size() - 2], "var:onAppMinimize!}}v{}!true");  // after the main form's FormMinimize
  EXPECT_EQ(got.back(),
            "var:qov.__dispatchEvent!}}v{}!AppMinimize!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true");
  f->Restore();
  EXPECT_TRUE(Saw("var:onAppRestore!}}v{}!true"));

  // A child form raises no application events.
  FormDefinition child = Definition();
  child.name = u"kid";
  Form* k = Make(child, f->window());
  EXPECT_EQ(GetWindow(k->window(), GW_OWNER), f->window());
  calls_.clear();
  k->Minimize();
  got = Calls();
  EXPECT_FALSE(Saw("var:onAppMinimize!}}v{}!true"));
  ASSERT_FALSE(got.empty());
  // Compares the beginning only, because the sizes of a minimized window depend on the system.
  EXPECT_EQ(got[got.size() - 2].rfind("var:onFormMinimize!}}v{}!kid!}}v{}!", 0), 0u) << got[got.size() - 2];
}

TEST_F(FormsTest, EdgeEventsAgainstTheWorkAreaAndReposition) {
  FormDefinition d = Definition();
  // Without a border the outer size equals the given 320 x 240, so the edges can be worked out
  // exactly.
  d.styleIndex = 5;
  Form* f = Make(d);
  calls_.clear();
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  MoveWindow(f->window(), work.left, work.top, 320, 240, TRUE);
  std::vector<std::string> edges;
  // Keeps the direct edge calls, recognised by their two arguments 0 and 1. The reposition events
  // and the dispatched twins are left out.
  for (const auto& c : Calls())
    if (c.find("Hit!}}v{}!0!}}v{}!1") != std::string::npos) edges.push_back(c);
  EXPECT_EQ(edges,
            (std::vector<std::string>{"var:onLeftHit!}}v{}!0!}}v{}!1", "var:onTopHit!}}v{}!0!}}v{}!1"}));
  // Puts the top-left corner 100 pixels inside the bottom right of the work area, so a window of
  // 320 x 240 crosses the right and the bottom edge.
  MoveWindow(f->window(), work.right - 100, work.bottom - 100, 320, 240, TRUE);
  EXPECT_TRUE(Saw("var:onRightHit!}}v{}!0!}}v{}!1"));
  EXPECT_TRUE(Saw("var:onBottomHit!}}v{}!0!}}v{}!1"));
  char reposition[128];
  std::snprintf(reposition, sizeof reposition, "var:onFormReposition!}}v{}!Main!}}v{}!%ld!}}v{}!%ld",
                work.right - 100, work.bottom - 100);
  EXPECT_TRUE(Saw(reposition));
}

TEST_F(FormsTest, ButtonModesAndDragging) {
  FormDefinition d = Definition();
  d.styleIndex = 5;
  d.leftButtonMode = 2;   // drag
  d.rightButtonMode = 1;  // swallowed
  Form* f = Make(d);
  HWND inner = Inner(f);
  const RECT before = RectOf(f->window());
  // Input goes to the player's inner window in client coordinates. From (10, 10) to (30, 40) the
  // pointer moves by 20 and 30, and the form must move by the same amount.
  SendMessageW(inner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(inner, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 40));
  RECT after = RectOf(f->window());
  EXPECT_EQ(after.left - before.left, 20);
  EXPECT_EQ(after.top - before.top, 30);
  SendMessageW(inner, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
  // A move after the release must not drag, so letting the button go has to end the drag state.
  SendMessageW(inner, WM_MOUSEMOVE, 0, MAKELPARAM(60, 60));
  EXPECT_EQ(RectOf(f->window()).left, after.left);  // released: the window stays

  // Mode 0 moves the window only after StartDrag.
  FormDefinition s = Definition();
  s.styleIndex = 5;
  Form* g = Make(s);
  HWND gi = Inner(g);
  const RECT g0 = RectOf(g->window());
  SendMessageW(gi, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(gi, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 50));
  SendMessageW(gi, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(RectOf(g->window()).left, g0.left);
  // The same press and move as before now drags, by (15 - 10, 12 - 10) = (5, 2). StopDrag ends
  // this after the button is released.
  g->StartDrag();
  SendMessageW(gi, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(gi, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 12));
  EXPECT_EQ(RectOf(g->window()).left, g0.left + 5);
  EXPECT_EQ(RectOf(g->window()).top, g0.top + 2);
  SendMessageW(gi, WM_LBUTTONUP, 0, MAKELPARAM(15, 12));
  g->StopDrag();
  // A swallowed button returns 0 without reaching the player.
  EXPECT_EQ(SendMessageW(inner, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)), 0);
}

TEST_F(FormsTest, SizeLimitsUndoAResizeWithoutFormResize) {
  FormDefinition d = Definition();
  d.styleIndex = 1;
  Form* f = Make(d);
  // The order is maximum width and height, then minimum width and height, all as text.
  f->SetSizeLimits(ToExt(u"800"), ToExt(u"600"), ToExt(u"200"), ToExt(u"100"));
  calls_.clear();
  const RECT r = RectOf(f->window());
  // A width of 150 is below the minimum and becomes 200, while 300 lies between 100 and 600 and
  // stays.
  MoveWindow(f->window(), r.left, r.top, 150, 300, TRUE);
  EXPECT_EQ(RectOf(f->window()).right - r.left, 200);
  EXPECT_EQ(RectOf(f->window()).bottom - r.top, 300);
  // Counts the resize events, because the refused size must not be reported: the corrected 200 x
  // 300 is the one event the movie may see.
  int resizes = 0;
  for (const auto& c : Calls())
    if (c.rfind("var:onFormResize!}}v{}!Main!}}v{}!", 0) == 0) {
      ++resizes;
      char width[32];
      std::snprintf(width, sizeof width, "!}}v{}!200!}}v{}!300");
      EXPECT_NE(c.find(width), std::string::npos) << c;  // only the corrected size is reported
    }
  EXPECT_EQ(resizes, 1);
  // One side too large and the other too small, so each is corrected towards its own limit: 900 to
  // 800 and 50 to 100.
  MoveWindow(f->window(), r.left, r.top, 900, 50, TRUE);
  EXPECT_EQ(RectOf(f->window()).right - r.left, 800);
  EXPECT_EQ(RectOf(f->window()).bottom - r.top, 100);
  // The same limits are also answered here, which is how Windows holds a user's resizing within
  // bounds in the first place.
  MINMAXINFO info = {};
  SendMessageW(f->window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 200);
  EXPECT_EQ(info.ptMaxTrackSize.y, 600);
}

TEST_F(FormsTest, ClosingRulesExitHandlerSystemMenuEscapeAndAltF4) {
  Form* f = Make(Definition());
  FormDefinition child = Definition();
  child.name = u"kid";
  Form* k = Make(child, f->window());
  // With the exit handler on, the movie decides about closing: the close command raises events and
  // the window stays.
  f->EnableExitHandler();
  k->EnableExitHandler();
  calls_.clear();
  SendMessageW(f->window(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the system menu's close
  EXPECT_TRUE(IsWindowVisible(f->window()));
  std::vector<std::string> got = Calls();
  // On the main form both AppExit and FormClose are raised, in this order and each on both roads.
  // The first two entries are used again below for Alt+F4.
  const std::vector<std::string> expected = {
      "var:onAppExit!}}v{}!true",
      "var:qov.__dispatchEvent!}}v{}!AppExit!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true",
      "var:onFormClose!}}v{}!true",
      "var:qov.__dispatchEvent!}}v{}!FormClose!}}v{}!Application!}}v{}!!}}v{}!status<{z}>true"};
  EXPECT_EQ(got, expected);
  // A WM_CLOSE that did not come from the system menu bypasses the exit handler and hides the main
  // form at once.
  SendMessageW(f->window(), WM_CLOSE, 0, 0);  // a close from elsewhere hides it
  EXPECT_FALSE(IsWindowVisible(f->window()));
  f->Show();
  calls_.clear();
  // Bit 29 of the last argument, 0x20000000, says that Alt is held down. The key goes to the
  // child's player, yet the event raised is the application's exit and the child stays open.
  SendMessageW(Inner(k), WM_SYSKEYDOWN, VK_F4, 0x20000000);
  EXPECT_EQ(Calls(),
            std::vector<std::string>(expected.begin(), expected.begin() + 2));  // Alt+F4: AppExit only
  EXPECT_TRUE(IsWindowVisible(k->window()));

  // Without the exit handler: Escape hides the main form, Alt+F4 closes a child.
  Form* m = Make(Definition());
  FormDefinition other = Definition();
  other.name = u"other";
  Form* o = Make(other, m->window());
  SendMessageW(Inner(m), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(IsWindowVisible(m->window()));
  // Confirms that the child is registered beforehand, so that the null found after closing really
  // comes from the close.
  ASSERT_EQ(Bridge().FindForm(o->id()), o);
  SendMessageW(Inner(o), WM_SYSKEYDOWN, VK_F4, 0x20000000);
  // A main form is only hidden when it closes; a child also gives up its player and leaves the
  // bridge, while the Form object itself lives on and can still be asked.
  EXPECT_FALSE(IsWindowVisible(o->window()));
  EXPECT_EQ(o->playerWindow(), nullptr);  // a closed child form loses its player
  EXPECT_EQ(Bridge().FindForm(o->id()), nullptr);
  EXPECT_EQ(o->GetPlayerWindow(), nullptr);
}

TEST_F(FormsTest, MaximizeThroughTheSystemCommandRaisesFormMaximizeTwice) {
  FormDefinition d = Definition();
  d.maximizeBox = d.systemMenu = true;
  d.styleIndex = 1;
  Form* f = Make(d);
  calls_.clear();
  SendMessageW(f->window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  int count = 0;
  // Counts the direct calls alone: the dispatched twin starts with "var:qov" and does not match at
  // position 0.
  for (const auto& c : Calls()) count += c.rfind("var:onFormMaximize!}}v{}!", 0) == 0;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Narrow(FromExt(f->GetWindowState())), "max");
  // The minimize command does not act on the form directly but hands its id to the application,
  // which here just writes it down.
  SendMessageW(f->window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the application's minimize step
  EXPECT_EQ(app_.minimized, std::vector<std::int32_t>{f->id()});
}

TEST_F(FormsTest, ADropOfOneFileDoublesItsBackslashesInTheArrayText) {
  Form* f = Make(Definition());
  const wchar_t file[] = L"C:\\a\\b.txt";
  // The file list ends with an empty string, so there is room for the name with its own terminator
  // and one more null after it.
  const SIZE_T size = sizeof(DROPFILES) + sizeof(file) + sizeof(wchar_t);
  // GHND gives zeroed memory, so the final null need not be written.
  HGLOBAL drop = GlobalAlloc(GHND, size);
  auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), file, sizeof(file));
  GlobalUnlock(drop);
  calls_.clear();
  SendMessageW(f->window(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  // The direct call carries the path as it is; only the array text doubles the backslashes.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "var:onDragDrop!}}v{}!C:\\a\\b.txt",
                         "var:qov.__dispatchEvent!}}v{}!DragDrop!}}v{}!Application!}}v{}!!}}v{}!files<{z}>"
                         "[\"C:\\\\a\\\\b.txt\"]"}));
}

// These are globals because a timer procedure gets no pointer of the caller's. The test must set
// them before it starts the timer.
Form* modalForm = nullptr;
TestApplication* modalApplication = nullptr;
bool mainDisabledDuringModal = false;
// Runs inside ShowModal's own message loop. It stops its timer first so that it fires once, notes
// whether the main window is disabled, then sets the result and hides the form, which ends the
// loop.
void CALLBACK EndModal(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  mainDisabledDuringModal = !IsWindowEnabled(static_cast<HWND>(modalApplication->forms[0]->GetWindow()));
  modalApplication->modal = u"done";  // what exitWithModalResult does
  modalForm->Hide();
}

TEST_F(FormsTest, ShowModalEndsWhenTheModalResultHidesTheForm) {
  Form* main = Make(Definition());
  FormDefinition d = Definition();
  d.name = u"modal";
  d.visible = false;
  Form* modal = Make(d, main->window());
  // An old result must be cleared when the modal run starts, or it could be returned in place of
  // the new one.
  app_.modal = u"stale";
  modalForm = modal;
  modalApplication = &app_;
  // Set before ShowModal, which does not return until the form is hidden. A timer without a window
  // gets its id from the system, and the callback receives that id to stop it.
  SetTimer(nullptr, 0, 50, &EndModal);
  EXPECT_EQ(Narrow(FromExt(modal->ShowModal())), "done");
  EXPECT_TRUE(mainDisabledDuringModal);
  // The main window must be enabled again afterwards, or the application would no longer take
  // input.
  EXPECT_TRUE(IsWindowEnabled(main->window()));
}

void CALLBACK QuitDuringModal(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // Puts a quit request with exit code 3 into the queue while the modal loop is the one reading
  // it.
  PostQuitMessage(3);
}

TEST_F(FormsTest, AQuitRequestDuringShowModalStillReachesTheApplicationsLoop) {
  Form* main = Make(Definition());
  FormDefinition d = Definition();
  d.name = u"modal";
  Form* modal = Make(d, main->window());
  SetTimer(nullptr, 0, 50, &QuitDuringModal);
  // The quit ends the modal run without a result, and the main window has to be enabled again on
  // this way out too.
  EXPECT_EQ(Narrow(FromExt(modal->ShowModal())), "");
  EXPECT_TRUE(IsWindowEnabled(main->window()));
  MSG m;
  bool quit = false;
  // Drains the queue to find the quit message once more. The modal loop took it out, so it must
  // have been posted again with its code 3, or the application's outer loop would never end.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit = m.wParam == 3;
  EXPECT_TRUE(quit);
}

TEST_F(FormsTest, StatusBarShakeMonitorsAndTextSwitches) {
  FormDefinition d = Definition();
  d.styleIndex = 1;
  Form* f = Make(d);
  const LONG height = RectOf(f->window()).bottom - RectOf(f->window()).top;
  f->ShowStatusBar();
  // The second call must change nothing; if it added another bar, the height check below would be
  // off by one bar.
  f->ShowStatusBar();
  HWND bar = GetDlgItem(f->window(), 100);
  ASSERT_TRUE(bar);
  wchar_t cls[64];
  GetClassNameW(bar, cls, 64);
  EXPECT_STREQ(cls, L"msctls_statusbar32");
  const LONG barHeight = RectOf(bar).bottom - RectOf(bar).top;
  EXPECT_EQ(RectOf(f->window()).bottom - RectOf(f->window()).top, height + barHeight);  // grown once
  // The window grows by the height of the bar, so the player keeps its full 240 pixels.
  EXPECT_EQ(ClientOf(f->playerWindow()).bottom, 240);  // the player keeps the space above the bar
  f->HideStatusBar();
  EXPECT_EQ(RectOf(f->window()).bottom - RectOf(f->window()).top, height);

  const RECT r = RectOf(f->window());
  // Text that is not a number counts as 0 and the window does not move. With a real count it must
  // end where it began.
  EXPECT_EQ(f->Shake(ToExt(u"abc")), 0);
  EXPECT_EQ(RectOf(f->window()).left, r.left);
  f->Shake(ToExt(u"2"));
  EXPECT_EQ(RectOf(f->window()).left, r.left);
  f->MoveToMonitor(ToExt(u"1"));  // one monitor: index 1 is out of range
  f->MoveToMonitor(ToExt(u"-1"));
  EXPECT_EQ(RectOf(f->window()).left, r.left);

  // Only the exact text "false" hides the form; "False" still means visible. The title bar setting
  // below reads its text in the same way.
  f->SetVisible(ToExt(u"False"));
  EXPECT_TRUE(f->IsVisible());
  f->SetVisible(ToExt(u"false"));
  EXPECT_FALSE(f->IsVisible());
  f->SetTitleBarHidden(ToExt(u""));
  EXPECT_EQ(StyleOf(f->window()) & WS_CAPTION, 0);
  f->SetTitleBarHidden(ToExt(u"false"));
  EXPECT_EQ(StyleOf(f->window()) & WS_CAPTION, WS_CAPTION);
  // Numbers are read leniently: leading blanks and a plus sign are skipped and reading stops at
  // the first other character, so this gives 400.
  f->SetWidth(ToExt(u"  +400px"));
  EXPECT_EQ(f->GetWidth(), 400);
  EXPECT_EQ(Narrow(FromExt(f->GetSettingsTitle())), "Forms test");
  f->SetTitle(ToExt(u"changed"));
  EXPECT_EQ(Narrow(FromExt(f->GetTitle())), "changed");
  // The settings title is the one from the definition and does not follow later changes of the
  // caption.
  EXPECT_EQ(Narrow(FromExt(f->GetSettingsTitle())), "Forms test");

  // Makes the window topmost, so that the next call can be seen to take this away even though it
  // does not know the style name.
  SetWindowPos(f->window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  f->SetStyle(ToExt(u"Tool"));  // no such name: only the top-most placement goes
  EXPECT_EQ(ExStyleOf(f->window()) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0);
  f->SetStyle(ToExt(u"sizeabletool"));
  EXPECT_EQ(ExStyleOf(f->window()) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  EXPECT_EQ(StyleOf(f->window()) & WS_THICKFRAME, WS_THICKFRAME);
}

TEST_F(FormsTest, AFormWithoutAWindowAnswersNothing) {
  // Never loaded, so it has neither a window nor a player. Each call must fall back to a neutral
  // answer instead of using a null handle.
  Form bare(app_, 42, nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(bare.GetWidth(), 0);
  EXPECT_EQ(bare.GetX(), 0);
  EXPECT_FALSE(bare.IsVisible());
  EXPECT_EQ(Narrow(FromExt(bare.GetTitle())), "");
  EXPECT_EQ(Narrow(FromExt(bare.GetWindowState())), "nor");
  EXPECT_FALSE(bare.SetAlpha(ToExt(u"10")));
  EXPECT_EQ(bare.GetAlpha(), 255);
  EXPECT_EQ(Narrow(FromExt(bare.GetVariable(ToExt(u"x")))), "");
  EXPECT_FALSE(bare.SetCallVariable(ToExt(u"f"), ToExt(u"a")));
  // The one call here that reports success although there is no movie to receive it.
  EXPECT_TRUE(bare.InvokeXml(ToExt(u"<invoke/>")));
  bare.Show();
  bare.SetWidth(ToExt(u"10"));
  // The menu modes belong to the application and not to a window, so they work even on a bare
  // form.
  EXPECT_EQ(Narrow(FromExt(bare.GetAppTrayMenuMode())), "function");
  bare.SetAppContextMenuMode(ToExt(u"frame"));
  EXPECT_EQ(app_.contextMode, u"frame");
}

// An extension library calls the form by slot number through the table, with thiscall.
template <typename Result, typename... Args>
Result CallSlot(void* object, int slot, Args... args) {
  using Fn = Result(__attribute__((thiscall))*)(void*, Args...);
  // The first word of the object points to its table of virtual methods, and the slot is an index
  // into that. The numbers in the test below are therefore a binary contract: adding or moving a
  // virtual method shifts every later slot.
  return (*reinterpret_cast<Fn**>(object))[slot](object, args...);
}

TEST_F(FormsTest, ExtensionsReachTheFormsOperationsByTheirSlots) {
  FormDefinition d = Definition();
  d.styleIndex = 5;
  Form* f = Make(d);
  // The conversion to the interface comes first because the slots count from the interface's
  // table, which need not be at the start of a Form.
  FormInterface* asSeen = f;
  EXPECT_EQ(CallSlot<std::int32_t>(asSeen, 1), f->id());
  EXPECT_EQ(CallSlot<WindowHandle>(asSeen, 2), f->window());
  EXPECT_EQ(CallSlot<WindowHandle>(asSeen, 4), Inner(f));
  CallSlot<void>(asSeen, 49, L"123");  // SetX
  EXPECT_EQ(CallSlot<std::int32_t>(asSeen, 48), 123);
  EXPECT_EQ(CallSlot<std::int32_t>(asSeen, 45), 320);
  EXPECT_STREQ(CallSlot<const ExtChar*>(asSeen, 47), L"nor");
  // What slot 100 stores, slot 99 gives back.
  CallSlot<void>(asSeen, 100, L"variable");
  EXPECT_STREQ(CallSlot<const ExtChar*>(asSeen, 99), L"variable");
  EXPECT_FALSE(CallSlot<bool>(asSeen, 39));
  // Goes all the way to the movie: the function name and its argument arrive as one direct call.
  EXPECT_TRUE(CallSlot<bool>(asSeen, 106, L"onX", L"1"));
  EXPECT_TRUE(Saw("var:onX!}}v{}!1"));

  // Allocated on its own and kept out of forms_, because slot 0 deletes the object and an owning
  // pointer would delete it a second time.
  auto* loose = new Form(app_, 99, nullptr, GetModuleHandleW(nullptr), nullptr);
  CallSlot<void>(static_cast<FormInterface*>(loose), 0);  // Destroy ends the object
}

TEST_F(FormsTest, FlashVarsReachTheMovieBeforeItsFirstFrame) {
  // Built by hand because Make loads the form at once, and the variables have to be set before the
  // load to be there for the first frame.
  forms_.push_back(std::make_unique<Form>(app_, 0, nullptr, GetModuleHandleW(nullptr), nullptr));
  Form* f = forms_.back().get();
  f->SetFlashVars(u"project=Parlo");
  ASSERT_TRUE(f->LoadForm(GetModuleHandleW(nullptr), Definition(), folder_));
  EXPECT_EQ(Narrow(FromExt(f->GetVariable(ToExt(u"project")))), "Parlo");
}

TEST_F(FormsTest, TheMainFormsWindowShutsTheBridgeDownWhenItGoes) {
  Form* f = Make(Definition());
  ASSERT_EQ(Bridge().FindForm(0), f);
  // Destroys the window behind the form's back; the bridge must still end up without any forms.
  DestroyWindow(f->window());
  EXPECT_TRUE(Bridge().Forms().empty());
}

}  // namespace
}  // namespace parlo

namespace parlo {
namespace {

// A bitmap file of one row, 24 bits: each character a pixel, '#' black, anything else white.
std::vector<std::uint8_t> MaskRow(const std::string& pixels) {
  const auto width = static_cast<std::uint32_t>(pixels.size());
  // Rows are padded to a multiple of 4 bytes: three pixels take 9 bytes and become 12, which makes
  // a file of 66.
  const std::uint32_t pitch = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> b(54 + pitch, 0);
  // The header fields from offset 2 onwards: file size, reserved, pixel offset 54, info header
  // size 40, width, height 1, and one plane together with 24 bits, which share the last value as
  // 0x0018 and 0x0001. This layout relies on little-endian order.
  const std::uint32_t header[] = {static_cast<std::uint32_t>(b.size()), 0, 54, 40, width, 1, 0x180001};
  b[0] = 'B', b[1] = 'M';
  // Copied byte by byte because offset 2 is not aligned for 32-bit values.
  std::memcpy(&b[2], header, sizeof header);
  for (std::uint32_t x = 0; x < width; ++x)
    if (pixels[x] != '#') b[54 + 3 * x] = b[55 + 3 * x] = b[56 + 3 * x] = 255;
  return b;
}

// As the package stores a mask: deflated, then scrambled.
PackedBytes PackedMask(const std::vector<std::uint8_t>& plain) {
  // compressBound gives room for the worst case; compress then writes the real length back into
  // size, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  // The second member keeps the length before compression, which the deflated bytes do not carry
  // themselves.
  PackedBytes field{std::vector<std::uint8_t>(size), static_cast<std::int32_t>(plain.size())};
  compress(field.stored.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
  field.stored.resize(size);
  // Uses the unscrambling routine to scramble, which works only because applying it a second time
  // restores the bytes.
  UnscrambleBytes(field.stored, ScrambleKind::kMovie);
  return field;
}

std::vector<RECT> RegionBoxes(HWND window) {
  // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
  // belongs to this function and is deleted at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  std::vector<RECT> boxes;
  // A window without a region gives ERROR, and the list then stays empty. The tests read that as
  // "not shaped".
  if (GetWindowRgn(window, region) != ERROR) {
    // The first call without a buffer just returns the size needed, and the second fills it.
    std::vector<std::uint8_t> data(GetRegionData(region, 0, nullptr));
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, static_cast<DWORD>(data.size()), rgn);
    const auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
    boxes.assign(rects, rects + rgn->rdh.nCount);
  }
  DeleteObject(region);
  return boxes;
}

// Adds the real menus, tray and splash to the fixture, which the plain forms tests run without.
class FormUiTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(parts_.CreateMenus());
    // Set before any form is made, since forms ask the application for these parts.
    app_.ui = &parts_;
  }
  void TearDown() override {
    // The tray icon goes first, while the windows still exist; the parts are detached last, so
    // that forms can still reach them while they are destroyed.
    parts_.tray().Remove();
    FormsTest::TearDown();
    app_.ui = nullptr;
  }
  // A command with a zero high word and no control handle is how a menu choice arrives, so no menu
  // has to be opened.
  void Command(Form* f, std::int32_t id) {
    SendMessageW(f->window(), WM_COMMAND, static_cast<WPARAM>(id), 0);
  }

  // A member of the derived fixture, so it is destroyed before the application object it was
  // given.
  FormUiParts parts_{app_, GetModuleHandleW(nullptr)};
};

TEST_F(FormUiTest, MainMenusThroughTheSlotsTheProcedureAndTheClickModes) {
  Form* main = Make(Definition());
  // The height without a menu bar. The bar must add to the window and not take space from the
  // movie, and its removal must give exactly this height back.
  const int bare = RectOf(main->window()).bottom - RectOf(main->window()).top;
  main->AddMainMenu(L"File");
  EXPECT_EQ(RectOf(main->window()).bottom - RectOf(main->window()).top, bare + GetSystemMetrics(SM_CYMENU));
  // Dropped from the menu because no text item precedes it, yet it uses up id 0, which is why the
  // next item has id 1.
  main->AddMainMenuSeparator(L"File");
  main->AddMainMenuItem(L"File", L"&Save As...");  // id 1
  main->AddMainMenuSeparator(L"File");
  main->AddMainMenuItem(L"File", L"Quit");  // id 3
  HMENU bar = GetMenu(main->window());
  // Sends by hand the message that Windows sends before a menu bar opens, so the form prepares its
  // menu as it would for a real click.
  SendMessageW(main->window(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);  // no separator before the first text item
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);

  calls_.clear();
  Command(main, 1);
  // In the event name the '&' disappears, and the blank and each dot become an underscore: "&Save
  // As..." turns into Save_As___. For menus the dispatched event comes before the direct call, the
  // reverse of the form events.
  EXPECT_EQ(
      Calls(),
      (std::vector<std::string>{
          "var:qov.__dispatchEvent!}}v{}!MenuClick_Save_As___!}}v{}!Menu.Main!}}v{}!!}}v{}!status<{z}>true",
          "var:onMenuClick_Save_As___!}}v{}!true"}));
  // In this mode a click sets a movie variable named menu_ plus the cleaned text, and calls no
  // function.
  main->SetMainMenuMode(L"variable");
  Command(main, 1);
  EXPECT_STREQ(main->GetVariable(L"menu_Save_As___"), L"true");

  // Tray items count on with the main form's ids; a child's own ids start again at 0, so its
  // item 4 is also the tray's item 4, and one command raises both clicks on the child.
  main->AddTrayMenuItem(L"Exit");  // 4
  FormDefinition kid = Definition();
  kid.name = u"kid";
  Form* child = Make(kid, main->window());
  child->AddMainMenu(L"K");
  // Five items get the ids 0 to 4, so "e" is the one that meets the tray's item 4.
  for (const wchar_t* text : {L"a", L"b", L"c", L"d", L"e"}) child->AddMainMenuItem(L"K", text);
  calls_.clear();
  Command(child, 4);
  EXPECT_TRUE(Saw("var:qov.__dispatchEvent!}}v{}!MenuClick_e!}}v{}!Menu.Main!}}v{}!!}}v{}!status<{z}>true"));
  EXPECT_TRUE(
      Saw("var:qov.__dispatchEvent!}}v{}!TrayMenuClick_Exit!}}v{}!Menu.Tray!}}v{}!!}}v{}!status<{z}>true"));
  EXPECT_TRUE(Saw("var:onTrayMenuClick_Exit!}}v{}!true"));

  // Removing the last menu takes the whole bar away, not just its entry.
  main->RemoveMainMenu(L"File");
  EXPECT_EQ(GetMenu(main->window()), nullptr);
  EXPECT_EQ(RectOf(main->window()).bottom - RectOf(main->window()).top, bare);
}

// The windows pop-ups opened on (the player may open its own too); each is closed again at once.
std::vector<HWND> popupOwners;
LRESULT CALLBACK NotePopup(int code, WPARAM w, LPARAM l) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
  if (code >= 0 && call->message == WM_INITMENUPOPUP) {
    popupOwners.push_back(call->hwnd);
    // Posted, not sent: the menu's own loop is only starting at this point and picks the message
    // up once it runs. Without it the pop-up would wait for a user and the test would hang.
    PostMessageW(call->hwnd, WM_CANCELMODE, 0, 0);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(FormUiTest, ContextClicksOverAChildReachTheMainFormsMovie) {
  Form* main = Make(Definition());
  FormDefinition kid = Definition();
  kid.name = u"kid";
  Form* child = Make(kid, main->window());
  main->AddContextMenuItem(L"Copy");  // id 0 of the main form's counter
  main->SetContextMenuMode(L"variable");
  child->SetContextMenuMode(L"function");  // the main form's mode governs
  // Limited to this thread, whose windows are the ones under test. It must be removed before the
  // test ends.
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, NotePopup, nullptr, GetCurrentThreadId());
  const auto openedOnMain = [&] {
    return std::find(popupOwners.begin(), popupOwners.end(), main->window()) != popupOwners.end();
  };
  // The click lands on the child's player, but the pop-up has to open on the main form's window,
  // since the context menu and its mode are the main form's.
  SendMessageW(Inner(child), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(openedOnMain());
  // Its command goes to the owner, the main form's window.
  Command(main, 0);
  // The result is in the main form's movie and not in the child's, even though the click was over
  // the child.
  EXPECT_STREQ(main->GetVariable(L"menu_Copy"), L"true");
  EXPECT_STREQ(child->GetVariable(L"menu_Copy"), L"");

  // Switched off, the release opens nothing.
  main->DisableContextMenu();
  popupOwners.clear();
  SendMessageW(Inner(child), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(openedOnMain());
}

TEST_F(FormUiTest, TrayMinimiseRestoreAndBalloonThroughTheProcedures) {
  Form* main = Make(Definition());
  FormDefinition kid = Definition();
  kid.name = u"kid";
  Form* child = Make(kid, main->window());
  parts_.tray().SetMinimizeToTray(true);
  calls_.clear();
  // Asked twice in a row, to check that minimizing an already hidden form does no harm.
  parts_.Minimize(0);
  parts_.Minimize(0);
  EXPECT_FALSE(IsWindowVisible(main->window()));
  EXPECT_TRUE(parts_.tray().added());
  EXPECT_TRUE(Saw("var:onAppMinimize!}}v{}!true"));
  // WM_USER + 1 is the message the tray icon sends: the first argument is the icon's id and the
  // second the mouse message. A double click brings the form back.
  SendMessageW(main->window(), WM_USER + 1, 1, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(main->window()));
  EXPECT_FALSE(IsIconic(main->window()));
  EXPECT_TRUE(Saw("var:onAppRestore!}}v{}!true"));

  main->SetTrayTip(std::wstring(200, L'x').c_str());
  // The tip field holds 128 characters with its terminator, so 200 are cut to 127. The balloon
  // title has 64 and keeps 63.
  EXPECT_EQ(std::wstring(parts_.tray().record().szTip), std::wstring(127, L'x'));
  main->ShowTrayBalloon(std::wstring(100, L't').c_str(), L"text", L"warning", 1000, L"onBalloonClicked");
  EXPECT_EQ(std::wstring(parts_.tray().record().szInfoTitle), std::wstring(63, L't'));
  calls_.clear();
  // Sent to the child's window to show that its procedure handles tray messages too. The click
  // calls the function named when the balloon was shown.
  SendMessageW(child->window(), WM_USER + 1, 1, NIN_BALLOONUSERCLICK);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(Calls().front().rfind("var:onBalloonClicked", 0), 0u);
  main->HideTrayIcon();
  EXPECT_FALSE(parts_.tray().added());
}

TEST_F(FormUiTest, ShapedFormsAndTheShapeSlots) {
  FormDefinition d = Definition();
  d.windowMode = 2;
  // Black pixels are cut out and white ones stay, so ".#." leaves two boxes, at x = 0 and x = 2.
  d.maskBitmap = PackedMask(MaskRow(".#."));
  Form* f = Make(d);
  EXPECT_TRUE(f->flags() & FormFlags::Shaped);
  std::vector<RECT> boxes = RegionBoxes(f->window());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].left, 2);

  const std::u16string path = Write(u"mask.bmp", MaskRow("#..#"));
  // The offset moves the mask: the white pixels 1 and 2 of "#..#" begin at 10 + 1 = 11, in the row
  // at 20.
  EXPECT_EQ(f->SetShapeFromFileAt(L"10", L"20", Wide(path)), 1);
  boxes = RegionBoxes(f->window());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].left, 11);
  EXPECT_EQ(boxes[0].top, 20);
  // Clearing drops both the region and the Shaped flag, and a failed load afterwards must not set
  // the flag again.
  EXPECT_NE(f->ClearShape(), 0);
  EXPECT_FALSE(f->flags() & FormFlags::Shaped);
  EXPECT_TRUE(RegionBoxes(f->window()).empty());
  EXPECT_EQ(f->SetShapeFromFile(L"C:\\no\\such.bmp"), 0);
  EXPECT_FALSE(f->flags() & FormFlags::Shaped);
  EXPECT_EQ(f->SetShapeFromFile(Wide(path)), 1);
  EXPECT_TRUE(f->flags() & FormFlags::Shaped);

  // A shaped form whose mask is not a bitmap fails to load.
  FormDefinition broken = Definition();
  broken.name = u"broken";
  broken.windowMode = 2;
  // Two bytes that unpack correctly but are no bitmap, so the failure comes from reading the mask
  // and not from unpacking it.
  broken.maskBitmap = PackedMask({'N', 'O'});
  Make(broken, nullptr, nullptr, false);
}

// Which windows were made, in order, with their classes.
std::vector<std::pair<HWND, std::wstring>>* created;
LRESULT CALLBACK NoteCreation(int code, WPARAM w, LPARAM l) {
  // This code arrives while a window is being made, so the list shows the order of creation,
  // including windows that are gone again later.
  if (code == HCBT_CREATEWND && created) {
    wchar_t name[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(w), name, 64);
    created->emplace_back(reinterpret_cast<HWND>(w), name);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(FormUiTest, TheSplashComesBeforeAStandardMainWindowAndAfterATransparentPlayer) {
  // A duration of 0 lets the splash close as soon as its timer runs, which keeps the test short.
  SplashSettings splash{true, 120, 60, 0, MaskRow("..")};
  // Gives the index of the first match, or the length of the list when there is none.
  const auto positionOf = [](const std::vector<std::pair<HWND, std::wstring>>& order, auto match) {
    return std::find_if(order.begin(), order.end(), match) - order.begin();
  };
  const auto isSplash = [](const auto& entry) { return entry.second == kSplashWindowClass; };
  for (const bool transparent : {false, true}) {
    // Set anew for each round, so that the second main form gets a splash as well.
    parts_.SetSplash(splash);
    std::vector<std::pair<HWND, std::wstring>> order;
    created = &order;
    HHOOK hook = SetWindowsHookExW(WH_CBT, NoteCreation, nullptr, GetCurrentThreadId());
    FormDefinition d = Definition();
    d.windowMode = transparent ? 3 : 0;
    Form* main = Make(d);
    FormDefinition kid = Definition();
    kid.name = u"kid";
    Make(kid, main->window());  // a child gets no splash
    UnhookWindowsHookEx(hook);
    created = nullptr;
    // Two forms are made but one splash window is expected, so this also covers the child.
    EXPECT_EQ(std::count_if(order.begin(), order.end(), isSplash), 1);
    const auto splashAt = positionOf(order, isSplash);
    const auto hostAt = positionOf(order, [&](const auto& e) { return e.first == main->window(); });
    const auto playerAt = positionOf(order, [&](const auto& e) { return e.first == main->playerWindow(); });
    // The two kinds of main form differ in when the splash runs: a transparent player already has
    // both windows by then, an ordinary form has not yet made its host.
    if (transparent) {
      EXPECT_LT(hostAt, splashAt);
      EXPECT_LT(playerAt, splashAt);
    } else {
      EXPECT_LT(splashAt, hostAt);
    }
    EXPECT_EQ(FindWindowW(kSplashWindowClass, nullptr), nullptr);  // gone before the form goes on
    EXPECT_TRUE(main->ready());
    // A full reset between the rounds: it empties forms_, so the second main form gets id 0 again
    // and starts with a fresh engine and folder.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace parlo

/*
 * Drives TrayIcon against the real notification area, with a test window as the main window and
 * Forms recording what the icon asks of the program. Minimize either minimises the form or, once
 * switched to the tray, hides the main window and adds the icon or modifies the one already there.
 * A double click shows the window and sends it a restore command; Restore then informs the forms
 * and the movie. The tests read record() to see what was last put together for the shell. An icon
 * must be removed before its window goes, which TearDown sees to.
 */
#include "forms/tray_icon_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/tests/recording_sink.h"
#include "forms/tests/test_window_win.h"
#include "resources/resource_ids.h"
#include "support/file_stream.h"
#include "support/tests/temp_file.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

using Calls = std::vector<std::u16string>;

class Forms : public TrayForms {
 public:
  HWND MainWindow() override { return main; }
  // Tied to main, so leaving that null takes away the window and the movie together.
  MovieSink* MainMovie() override { return main ? &movie : nullptr; }
  void MinimizeForm(std::int32_t formId) override { minimized.push_back(formId); }
  void RestoreAllForms() override { ++restores; }

  HWND main = nullptr;
  test::RecordingSink movie;
  std::vector<std::int32_t> minimized;
  int restores = 0;
};

const Calls kMinimizeEvents = {
    u"event onAppMinimize (true) sep @",
    u"event qov.__dispatchEvent (AppMinimize{}Application{}{}status<{z}>true) sep {}"};

std::vector<std::uint8_t> ProgramIconFile() {
  // Without the variable, or when the file cannot be read, the result is empty and the calling
  // test stops with a message.
  const char* source = std::getenv("PARLO_SOURCE");
  if (!source) return {};
  const std::string path = std::string(source) + "/resources/parlo.ico";
  auto bytes = ReadWholeFile(std::u16string(path.begin(), path.end()));
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window);
    forms.main = window.get();
  }
  // Runs even after a failed assertion and while the window still exists. With no icon added,
  // Remove just answers false.
  void TearDown() override { tray.Remove(); }

  ScopedWindow window = test::MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 200, 150);
  Forms forms;
  TrayIcon tray;
  HINSTANCE instance = GetModuleHandleW(nullptr);
};

TEST_F(TrayTest, MinimiseWithoutTrayMinimisesTheForm) {
  tray.Minimize(0, forms, instance);
  tray.Minimize(3, forms, instance);
  // The tray is off by default, so each form is minimised by its own id, and the main movie gets
  // the events each time.
  EXPECT_EQ(forms.minimized, (std::vector<std::int32_t>{0, 3}));
  Calls twice = kMinimizeEvents;
  twice.insert(twice.end(), kMinimizeEvents.begin(), kMinimizeEvents.end());
  EXPECT_EQ(forms.movie.calls, twice);
  EXPECT_FALSE(tray.added());
  EXPECT_TRUE(IsWindowVisible(window.get()));

  // Without a main form: the form alone, no events.
  Forms none;
  // The tray is switched on, yet with no main window the call falls back to minimising the form.
  tray.SetMinimizeToTray(true);
  tray.Minimize(2, none, instance);
  EXPECT_EQ(none.minimized, std::vector<std::int32_t>{2});
  EXPECT_TRUE(none.movie.calls.empty());
}

TEST_F(TrayTest, MinimiseToTrayTwiceThenDoubleClickRestores) {
  tray.SetMinimizeToTray(true);
  // A set-icon call before the icon is in the tray fails, and still the first minimise adds it.
  EXPECT_FALSE(tray.SetIcon(u"C:\\no\\such.ico"));
  tray.Minimize(0, forms, instance);
  EXPECT_TRUE(tray.added());
  EXPECT_FALSE(IsWindowVisible(window.get()));
  const NOTIFYICONDATAW& record = tray.record();
  EXPECT_EQ(record.cbSize, 936u);
  EXPECT_EQ(record.hWnd, window.get());
  EXPECT_EQ(record.uID, 1u);
  EXPECT_EQ(record.uCallbackMessage, 1025u);
  EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
  // LoadIconW shares its icons, so the same resource gives the same handle and the two can be
  // compared.
  EXPECT_EQ(record.hIcon, LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO)));
  // The second modifies the icon (a second add would fail and show a box, blocking this test).
  ShowWindow(window.get(), SW_SHOW);
  tray.Minimize(0, forms, instance);
  EXPECT_FALSE(IsWindowVisible(window.get()));
  // Going to the tray hides the window directly and never asks for the form to be minimised.
  EXPECT_TRUE(forms.minimized.empty());
  EXPECT_EQ(forms.movie.calls.size(), 4u);

  ApplicationMenus menus;
  ASSERT_TRUE(menus.Create());
  // The log is shared by all test windows and may still hold commands from earlier.
  test::Log().systemCommands.clear();
  tray.Notification(2, WM_LBUTTONDBLCLK, forms, menus);  // another icon id: nothing
  EXPECT_TRUE(test::Log().systemCommands.empty());
  tray.Notification(1, WM_LBUTTONDOWN, forms, menus);
  EXPECT_TRUE(test::Log().systemCommands.empty());
  tray.Notification(1, WM_LBUTTONDBLCLK, forms, menus);
  EXPECT_EQ(test::Log().systemCommands, std::vector<WPARAM>{SC_RESTORE});
  EXPECT_TRUE(IsWindowVisible(window.get()));
  EXPECT_FALSE(IsIconic(window.get()));
  EXPECT_TRUE(tray.added());  // the icon stays

  forms.movie.calls.clear();
  // Called by hand, because the test window's procedure only records the restore command and does
  // not pass it to the tray icon.
  tray.Restore(forms);
  EXPECT_EQ(forms.restores, 1);
  EXPECT_EQ(forms.movie.calls,
            (Calls{u"event onAppRestore (true) sep ",
                   u"event qov.__dispatchEvent (AppRestore{}Application{}{}status<{z}>true) sep {}"}));
}

TEST_F(TrayTest, TipBalloonAndRemove) {
  EXPECT_FALSE(tray.SetTip(u"before the icon"));
  // With no project icon the program's own is used, so the folder here need not exist.
  ASSERT_TRUE(tray.ShowIcon(window.get(), instance, std::nullopt, u"C:\\unused"));
  EXPECT_TRUE(tray.added());
  EXPECT_EQ(tray.record().hIcon, LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO)));
  // Shown again: modified, not added twice.
  EXPECT_TRUE(tray.ShowIcon(window.get(), instance, std::nullopt, u"C:\\unused"));

  std::u16string tip;
  // Changing letters, so that text cut at the wrong place or shifted would not compare equal.
  for (int i = 0; i < 200; ++i) tip.push_back(static_cast<char16_t>(u'a' + i % 26));
  EXPECT_TRUE(tray.SetTip(tip));
  // szTip has 128 places and one is kept for the terminator, so 127 characters survive.
  EXPECT_EQ(FromWide(tray.record().szTip), tip.substr(0, 127));
  EXPECT_EQ(tray.record().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));

  const std::u16string title(100, u'T'), text(300, u'x');
  const struct {
    std::u16string_view kind;
    DWORD flags;
  } kinds[] = {{u"info", NIIF_INFO},
               {u"error", NIIF_ERROR},
               {u"warning", NIIF_WARNING},
               {u"Info", NIIF_NONE},
               {u"", NIIF_NONE}};
  for (const auto& k : kinds) {
    EXPECT_TRUE(tray.ShowBalloon(title, text, k.kind, 3000, u"onBalloon"));
    EXPECT_EQ(tray.record().dwInfoFlags, k.flags);
  }
  // The same rule as for the tip: 64 places keep 63 characters of the title, and 256 keep 255 of
  // the text.
  EXPECT_EQ(FromWide(tray.record().szInfoTitle), title.substr(0, 63));
  EXPECT_EQ(FromWide(tray.record().szInfo), text.substr(0, 255));
  // The flags are set anew for each request, so the tip and icon flags from before are gone.
  EXPECT_EQ(tray.record().uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(tray.record().uTimeout, 3000u);

  test::RecordingSink child;
  tray.BalloonNotification(WM_LBUTTONDOWN, child);
  // Only the click on the balloon calls the function named in ShowBalloon, and it goes to the
  // movie passed in here, not to the main form's.
  tray.BalloonNotification(NIN_BALLOONUSERCLICK, child);
  EXPECT_EQ(child.calls, Calls{u"call onBalloon () sep "});

  EXPECT_TRUE(tray.Remove());
  EXPECT_FALSE(tray.added());
  // Removing clears the added state, so a second removal and a later tip both answer false.
  EXPECT_FALSE(tray.Remove());
  EXPECT_FALSE(tray.SetTip(u"gone"));
}

TEST_F(TrayTest, ProjectIconThroughATemporaryFile) {
  const auto icon = ProgramIconFile();
  ASSERT_FALSE(icon.empty()) << "PARLO_SOURCE/resources/parlo.ico";
  wchar_t folder[MAX_PATH];
  ASSERT_TRUE(GetTempPathW(MAX_PATH, folder));
  std::u16string temporary = FromWide(folder);
  // GetTempPathW ends its answer with a backslash, while ShowIcon gets the folder without one.
  if (temporary.ends_with(u'\\')) temporary.pop_back();
  ASSERT_TRUE(tray.ShowIcon(window.get(), instance, icon, temporary));
  EXPECT_NE(tray.record().hIcon, nullptr);
  // A handle other than the program's icon shows that the icon came from the given bytes.
  EXPECT_NE(tray.record().hIcon, LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO)));
  // The file is needed only while the icon loads and is gone by the time ShowIcon returns.
  EXPECT_EQ(GetFileAttributesW(Wide(temporary + u"\\qovi.i")), INVALID_FILE_ATTRIBUTES);

  // Bytes that are no icon leave the program's icon.
  ASSERT_TRUE(tray.Remove());
  TrayIcon other;
  ASSERT_TRUE(other.ShowIcon(window.get(), instance, std::vector<std::uint8_t>{1, 2, 3}, temporary));
  EXPECT_EQ(other.record().hIcon, LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO)));
  // TearDown only knows the fixture's own icon, so this one is removed here.
  EXPECT_TRUE(other.Remove());
}

}  // namespace
}  // namespace parlo

/*
 * Drives real Win32 menus on a live test window: the bar, its pop-ups, command ids, and the tray
 * and context menus. Most tests change items by title, call Rebuild and read the menu handle back
 * through Contents. The pop-up test depends on the test window's procedure, which reports each
 * opening menu to Log().onPopup and ends it from a timer, so the Show calls return with no user
 * present. Log() is one object shared by all test windows, so whatever a test hooks into it must
 * be unhooked again.
 */
#include "forms/menus_win.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/tests/recording_sink.h"
#include "forms/tests/test_window_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

using Calls = std::vector<std::u16string>;

// A pop-up's items as text: "~" marks a grayed item, "*" a checked one, "---" a separator.
std::u16string Contents(HMENU menu) {
  std::u16string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Position rather than command id, because separators and items are both walked by index here.
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // Tested before the gray and check marks, so a separator reads the same whatever its other
    // state bits are.
    if (state & MF_SEPARATOR) {
      out += u"--- ";
      continue;
    }
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    out += std::u16string(state & MF_GRAYED ? u"~" : u"") + (state & MF_CHECKED ? u"*" : u"") +
           FromWide(text) + u" ";
  }
  return out;
}

// Measures the whole window, frame and menu bar included, so a bar that comes or goes shows up as
// a change in height.
int Height(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// Members are destroyed in reverse order, so the menu goes while its window still exists.
class MenuTest : public ::testing::Test {
 protected:
  ScopedWindow window = test::MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200);
  MainMenu menu;
};

TEST_F(MenuTest, BarComesAndGoesWithItsTopMenus) {
  ASSERT_TRUE(window);
  // Taken before the first AddMenu, as the baseline the window must return to once the last top
  // menu is gone.
  const int bare = Height(window.get());
  const int bar = GetSystemMetrics(SM_CYMENU);
  menu.AddMenu(window.get(), u"File");
  menu.AddMenu(window.get(), u"Edit");
  ASSERT_TRUE(menu.bar());
  EXPECT_EQ(GetMenu(window.get()), menu.bar());
  // Two top menus share one bar, so the window grows by one bar height and not by two.
  EXPECT_EQ(Height(window.get()), bare + bar);
  EXPECT_EQ(GetMenuItemCount(menu.bar()), 2);

  menu.RemoveMenu(window.get(), u"edit");  // titles compare exactly
  EXPECT_EQ(GetMenuItemCount(menu.bar()), 2);
  menu.RemoveMenu(window.get(), u"File");
  EXPECT_EQ(GetMenuItemCount(menu.bar()), 1);
  EXPECT_EQ(Height(window.get()), bare + bar);
  menu.RemoveMenu(window.get(), u"Edit");
  EXPECT_EQ(menu.bar(), nullptr);
  EXPECT_EQ(GetMenu(window.get()), nullptr);
  EXPECT_EQ(Height(window.get()), bare);

  // Removing the last top menu leaves the object usable: the next AddMenu builds a new bar and
  // grows the window again.
  menu.AddMenu(window.get(), u"Again");
  EXPECT_EQ(Height(window.get()), bare + bar);
}

TEST_F(MenuTest, ItemsAppearAtOnceAndRebuildInIdOrder) {
  menu.AddMenu(window.get(), u"File");
  menu.AddItem(window.get(), u"Nope", u"Lost");  // no such top menu
  menu.AddSeparator(window.get(), u"File");      // before any text item
  menu.AddItem(window.get(), u"File", u"&Open");
  menu.AddItem(window.get(), u"File", u"Save");
  menu.AddSeparator(window.get(), u"File");
  menu.AddItem(window.get(), u"File", u"Quit");
  // Kept across all the rebuilds below, which works because Rebuild refills this same pop-up
  // instead of replacing it.
  HMENU file = GetSubMenu(menu.bar(), 0);
  EXPECT_EQ(Contents(file), u"&Open Save Quit ");  // separators wait for the rebuild

  menu.Rebuild(window.get());
  // The ids are separator 0, &Open 1, Save 2, separator 3 and Quit 4. Separator 0 has no text item
  // before it and stays out; separator 3 now appears.
  EXPECT_EQ(Contents(file), u"&Open Save --- Quit ");
  menu.ShowItem(window.get(), u"File", u"&Open", false);
  menu.ShowItem(window.get(), u"File", u"Save", false);
  menu.CheckItem(window.get(), u"File", u"Quit", true);
  menu.EnableItem(window.get(), u"File", u"Quit", false);
  menu.Rebuild(window.get());
  // With &Open and Save hidden, separator 3 has become a leading one and drops out too.
  EXPECT_EQ(Contents(file), u"~*Quit ");
  menu.ShowItem(window.get(), u"File", u"Save", true);
  menu.RemoveItem(window.get(), u"File", u"Quit");
  menu.CheckItem(window.get(), u"file", u"Save", true);  // not the title: nothing
  menu.Rebuild(window.get());
  EXPECT_EQ(Contents(file), u"Save --- ");
  menu.ShowItem(window.get(), u"File", u"&Open", true);
  menu.Rebuild(window.get());
  // &Open returns to the front because the order follows the ids, not the moment an item was shown
  // again.
  EXPECT_EQ(Contents(file), u"&Open Save --- ");
  // Five adds took ids 0 to 4. The item for the unknown top menu "Nope" used none.
  EXPECT_EQ(menu.nextItemId(), 5);
}

TEST_F(MenuTest, ClicksByKindAndMode) {
  ApplicationMenus app;
  ASSERT_TRUE(app.Create());
  menu.AddMenu(window.get(), u"File");
  menu.AddItem(window.get(), u"File", u"&Save As...");  // id 0 of this form
  // The tray and context menus count with the main form's counter; this one starts at 0 too, so
  // the tray item shares id 0 with the form's own item.
  std::int32_t mainFormCounter = 0;
  app.AddItem(MenuKind::kTray, u"Exit", mainFormCounter);     // 0
  app.AddItem(MenuKind::kContext, u"Copy", mainFormCounter);  // 1

  test::RecordingSink movie;
  // The modes stand in the order main, context, tray. All three differ, so the recorded calls tell
  // which one was used.
  const MenuCommandTarget target{movie, menu, u"function", u"frame", u"variable"};
  // The result counts the items that matched. Id 0 belongs to both the form's item and the tray's,
  // so both deliver, the form's own first.
  EXPECT_EQ(MenuCommand(target, app, 0), 2);
  EXPECT_EQ(movie.calls,
            (Calls{u"event qov.__dispatchEvent (MenuClick_Save_As___{}Menu.Main{}{}status<{z}>true) sep {}",
                   u"event onMenuClick_Save_As___ (true) sep ",
                   u"event qov.__dispatchEvent (TrayMenuClick_Exit{}Menu.Tray{}{}status<{z}>true) sep {}",
                   u"variable menu_Exit = true"}));
  movie.calls.clear();
  EXPECT_EQ(MenuCommand(target, app, 1), 1);
  EXPECT_EQ(
      movie.calls,
      (Calls{u"event qov.__dispatchEvent (ContextMenuClick_Copy{}Menu.Context{}{}status<{z}>true) sep {}",
             u"label Copy"}));
  movie.calls.clear();
  EXPECT_EQ(MenuCommand(target, app, 9), 0);
  EXPECT_TRUE(movie.calls.empty());
}

TEST_F(MenuTest, PopupsRebuildShowAndPostWmUser) {
  ApplicationMenus app;
  ASSERT_TRUE(app.Create());
  std::int32_t nextId = 0;
  app.AddSeparator(MenuKind::kContext, nextId);
  app.AddItem(MenuKind::kContext, u"Copy", nextId);
  app.AddSeparator(MenuKind::kContext, nextId);
  app.AddItem(MenuKind::kContext, u"Paste", nextId);
  // Set in the table only; the gray state reaches the menu when showing it rebuilds the contents.
  app.tables(MenuKind::kContext).Enable(u"Paste", false);
  app.AddItem(MenuKind::kTray, u"Exit", nextId);

  std::vector<std::u16string> shown;
  test::Log().onPopup = [&](HMENU popup) { shown.push_back(Contents(popup)); };
  const auto wmUserWaiting = [&] {
    MSG msg;
    // PM_REMOVE takes the message out of the queue, so a later check cannot succeed on an earlier
    // menu's message.
    return PeekMessageW(&msg, window.get(), WM_USER, WM_USER, PM_REMOVE) != 0;
  };

  app.ShowContextMenu(window.get(), {100, 100});
  EXPECT_TRUE(wmUserWaiting());
  app.ShowTrayMenu(window.get(), {100, 100});
  EXPECT_TRUE(wmUserWaiting());
  // Rebuilding again gives the same contents, not twice as many.
  app.ShowTrayMenu(window.get(), {50, 50});
  EXPECT_TRUE(wmUserWaiting());
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Copy --- ~Paste ", u"Exit ", u"Exit "}));

  // Switched off, or without a main form's window: nothing opens.
  app.SetContextMenuEnabled(false);
  app.ShowContextMenu(window.get(), {100, 100});
  app.SetContextMenuEnabled(true);
  app.ShowContextMenu(nullptr, {100, 100});
  EXPECT_FALSE(wmUserWaiting());
  EXPECT_EQ(shown.size(), 3u);
  // The callback holds a reference to the local list, while Log() outlives this test; left in
  // place, the next pop-up would write to a dead object.
  test::Log().onPopup = nullptr;
}

}  // namespace
}  // namespace parlo

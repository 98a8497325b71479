/*
 * Copies item records into Win32 menus and turns a command id back into clicks. Most edits touch a
 * MenuTables record alone; AppendShown later puts the shown records into the pop-ups, once a
 * Rebuild has emptied them. The main menu is emptied by item id, the tray and context menus by
 * position. Each record holds its pop-up's handle, so one table can fill several top menus.
 */
#include "forms/menus_win.h"

#include "support/wide_text_win.h"

namespace parlo {
namespace {

HMENU AsMenu(std::uintptr_t parent) { return reinterpret_cast<HMENU>(parent); }
std::uintptr_t AsParent(HMENU menu) { return reinterpret_cast<std::uintptr_t>(menu); }

// Grows (or shrinks) the window by one menu-bar height, its left and top kept.
void ChangeHeightByMenuBar(HWND window, int sign) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  // SWP_NOMOVE makes the two zeros ignored. With a menu bar 20 high, sign +1 takes a window from
  // 300 to 320 and -1 takes it back.
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + sign * GetSystemMetrics(SM_CYMENU),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The shown items again, in id order, with their check and enable states.
void AppendShown(const MenuTables& tables) {
  for (const RebuildStep& step : RebuildSteps(tables)) {
    const MenuItem& item = *step.item;
    HMENU parent = AsMenu(item.parent);
    // Going through UINT keeps a negative id from being sign-extended in a 64-bit UINT_PTR, so it
    // matches the UINT ids used below.
    const auto id = static_cast<UINT_PTR>(static_cast<UINT>(item.id));
    if (step.append) {
      // Separators carry their id too, so that the next rebuild takes them out by id.
      if (item.separator)
        AppendMenuW(parent, MF_SEPARATOR, id, nullptr);
      else
        AppendMenuW(parent, MF_STRING, id, Wide(item.text));
    }
    // The stored states equal MF_CHECKED (8) and MF_GRAYED (1), so they are or-ed in as they are.
    // When a separator was not appended, its id is not in the menu and both calls change nothing.
    CheckMenuItem(parent, static_cast<UINT>(item.id), MF_BYCOMMAND | static_cast<UINT>(item.checkState));
    EnableMenuItem(parent, static_cast<UINT>(item.id), MF_BYCOMMAND | static_cast<UINT>(item.enableState));
  }
}

}  // namespace

void MainMenu::EnsureBar(HWND window) {
  if (bar_) return;
  bar_ = CreateMenu();
  if (!bar_) return;
  SetMenu(window, bar_);
  ChangeHeightByMenuBar(window, +1);
}

// The position is searched in the live bar, because removing a top menu shifts the later ones; the
// number stored in topMenus_ is not read. The first position without a pop-up ends the search.
HMENU MainMenu::FindTop(std::u16string_view title, int* position) const {
  if (!bar_ || !topMenus_.contains(title)) return nullptr;
  for (int at = 0;; ++at) {
    HMENU popup = GetSubMenu(bar_, at);
    if (!popup) return nullptr;
    wchar_t text[256] = {};
    GetMenuStringW(bar_, static_cast<UINT>(at), text, 256, MF_BYPOSITION);
    if (FromWide(text) == title) {
      if (position) *position = at;
      return popup;
    }
  }
}

void MainMenu::AddMenu(HWND window, std::u16string_view title) {
  EnsureBar(window);
  topMenus_.insert_or_assign(std::u16string(title), nextTopPosition_++);
  if (bar_) {
    ScopedMenu popup(CreatePopupMenu());
    const std::u16string text(title);
    if (popup && AppendMenuW(bar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()), Wide(text)))
      static_cast<void>(popup.release());  // the bar owns it now
  }
  DrawMenuBar(window);
}

// The item goes into the pop-up at once as well as into the table; the next Rebuild deletes it by
// id and adds it again. An unknown title uses up no id.
void MainMenu::AddItem(HWND window, std::u16string_view title, std::u16string_view text) {
  EnsureBar(window);
  if (HMENU popup = FindTop(title)) {
    const MenuItem& item = tables_.AddText(text, MenuKind::kMain, AsParent(popup), nextItemId_);
    AppendMenuW(popup, MF_STRING, static_cast<UINT>(item.id), Wide(item.text));
  }
  DrawMenuBar(window);
}

void MainMenu::AddSeparator(HWND window, std::u16string_view title) {
  if (HMENU popup = FindTop(title)) {
    tables_.AddSeparator(MenuKind::kMain, AsParent(popup), nextItemId_);
    DrawMenuBar(window);
  }
}

// The title has to exist, but the item is then looked up by text in the one table that all top
// menus share.
void MainMenu::CheckItem(HWND window, std::u16string_view title, std::u16string_view text, bool checked) {
  if (FindTop(title)) tables_.Check(text, checked);
  DrawMenuBar(window);
}

void MainMenu::EnableItem(HWND window, std::u16string_view title, std::u16string_view text, bool enabled) {
  if (FindTop(title)) tables_.Enable(text, enabled);
  DrawMenuBar(window);
}

void MainMenu::ShowItem(HWND window, std::u16string_view title, std::u16string_view text, bool shown) {
  if (FindTop(title)) tables_.Show(text, shown);
  DrawMenuBar(window);
}

void MainMenu::RemoveItem(HWND window, std::u16string_view title, std::u16string_view text) {
  if (FindTop(title)) tables_.Remove(text);
  DrawMenuBar(window);
}

void MainMenu::RemoveMenu(HWND window, std::u16string_view title) {
  EnsureBar(window);
  int position = 0;
  if (FindTop(title, &position)) {
    DeleteMenu(bar_, static_cast<UINT>(position), MF_BYPOSITION);
    topMenus_.erase(topMenus_.find(title));
    if (topMenus_.empty()) {
      // The bar is detached before it is destroyed, and the null bar_ lets EnsureBar make a new
      // one later.
      ChangeHeightByMenuBar(window, -1);
      SetMenu(window, nullptr);
      DestroyMenu(bar_);
      bar_ = nullptr;
    }
  }
  DrawMenuBar(window);
}

void MainMenu::Rebuild(HWND window) {
  for (const auto& [id, item] : tables_.items())
    DeleteMenu(AsMenu(item.parent), static_cast<UINT>(id), MF_BYCOMMAND);
  AppendShown(tables_);
  DrawMenuBar(window);
}

// Destroying a holder also destroys the pop-up appended to it, so the plain popup handle needs no
// owner of its own.
bool ApplicationMenus::Create() {
  for (Menu* menu : {&tray_, &context_}) {
    menu->holder.reset(CreateMenu());
    ScopedMenu popup(CreatePopupMenu());
    if (!menu->holder || !popup ||
        !AppendMenuW(menu->holder.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), nullptr))
      return false;
    menu->popup = popup.release();  // the holder owns it now
  }
  return true;
}

HMENU ApplicationMenus::popup(MenuKind kind) const {
  return kind == MenuKind::kTray ? tray_.popup : context_.popup;
}

void ApplicationMenus::AddItem(MenuKind kind, std::u16string_view text, std::int32_t& nextId) {
  Menu& menu = MenuOf(kind);
  menu.tables.AddText(text, kind, AsParent(menu.popup), nextId);
  menu.tables.Enable(text, true);
}

void ApplicationMenus::AddSeparator(MenuKind kind, std::int32_t& nextId) {
  Menu& menu = MenuOf(kind);
  menu.tables.AddSeparator(kind, AsParent(menu.popup), nextId);
}

void ApplicationMenus::Rebuild(MenuKind kind) {
  Menu& menu = MenuOf(kind);
  // Deleting position 0 moves the rest up, so repeating it empties the menu; the break prevents an
  // endless loop when a deletion fails.
  while (GetMenuItemCount(menu.popup) > 0)
    if (!DeleteMenu(menu.popup, 0, MF_BYPOSITION)) break;
  AppendShown(menu.tables);
}

void ApplicationMenus::Show(MenuKind kind, HWND mainWindow, POINT screen) {
  if (!mainWindow) return;
  Rebuild(kind);
  // The window must be in the foreground for the pop-up to close when the user clicks elsewhere.
  // TrackPopupMenu returns once the menu is closed, so WM_USER is posted after that.
  SetForegroundWindow(mainWindow);
  TrackPopupMenu(MenuOf(kind).popup, TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, mainWindow,
                 nullptr);
  PostMessageW(mainWindow, WM_USER, 0, 0);
}

void ApplicationMenus::ShowTrayMenu(HWND mainWindow, POINT screen) {
  Show(MenuKind::kTray, mainWindow, screen);
}

void ApplicationMenus::ShowContextMenu(HWND mainWindow, POINT screen) {
  if (contextMenuEnabled_) Show(MenuKind::kContext, mainWindow, screen);
}

// The lookups do not exclude one another. A form other than the main one counts its own ids, so if
// it has an item 5 and the tray menu has one too, both clicks are raised and the answer is 2.
int MenuCommand(const MenuCommandTarget& target, const ApplicationMenus& menus, std::int32_t id) {
  int clicks = 0;
  if (const MenuItem* item = target.mainMenu.tables().FindById(id)) {
    DeliverMenuClick(target.movie, *item, target.mainMenuMode);
    ++clicks;
  }
  if (const MenuItem* item = menus.tables(MenuKind::kTray).FindById(id)) {
    DeliverMenuClick(target.movie, *item, target.trayMenuMode);
    ++clicks;
  }
  if (const MenuItem* item = menus.tables(MenuKind::kContext).FindById(id)) {
    DeliverMenuClick(target.movie, *item, target.contextMenuMode);
    ++clicks;
  }
  return clicks;
}

}  // namespace parlo

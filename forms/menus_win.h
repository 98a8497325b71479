// The three kinds of menus over their item tables: a form's main menu (its menu bar), and the
// application's tray and context menus, each a pop-up held by a menu of its own. Every menu is
// rebuilt from its table right before it opens.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "forms/menu_items.h"
#include "forms/movie_sink.h"
#include "support/win_handles_win.h"

namespace parlo {

// One form's main menu. The menu bar exists from the first operation that needs it until its
// last top menu is removed; making it grows the window by one menu-bar height, dropping it
// shrinks the window again. The window owns the bar while it is attached.
class MainMenu {
 public:
  void AddMenu(HWND window, std::u16string_view title);
  void AddItem(HWND window, std::u16string_view title, std::u16string_view text);
  void AddSeparator(HWND window, std::u16string_view title);
  void CheckItem(HWND window, std::u16string_view title, std::u16string_view text, bool checked);
  void EnableItem(HWND window, std::u16string_view title, std::u16string_view text, bool enabled);
  void ShowItem(HWND window, std::u16string_view title, std::u16string_view text, bool shown);
  void RemoveItem(HWND window, std::u16string_view title, std::u16string_view text);
  void RemoveMenu(HWND window, std::u16string_view title);
  // WM_INITMENU of the bar: every item out by id, the shown ones in again in id order.
  void Rebuild(HWND window);

  HMENU bar() const { return bar_; }
  const MenuTables& tables() const { return tables_; }
  // The form's id counter for menu items; the application's menus take theirs from the main form's.
  std::int32_t& nextItemId() { return nextItemId_; }

 private:
  void EnsureBar(HWND window);
  // The top menu's pop-up when the title was added and the bar has a top menu of exactly that
  // title; its position in `position`.
  HMENU FindTop(std::u16string_view title, int* position = nullptr) const;

  HMENU bar_ = nullptr;
  std::map<std::u16string, std::int32_t, std::less<>> topMenus_;
  MenuTables tables_;
  std::int32_t nextItemId_ = 0;
  std::int32_t nextTopPosition_ = 0;
};

// The application's tray and context menus, made at start, and the context-menu switch.
class ApplicationMenus {
 public:
  // False when a menu could not be made.
  bool Create();
  HMENU popup(MenuKind kind) const;
  MenuTables& tables(MenuKind kind) { return kind == MenuKind::kTray ? tray_.tables : context_.tables; }
  const MenuTables& tables(MenuKind kind) const {
    return kind == MenuKind::kTray ? tray_.tables : context_.tables;
  }

  // `kind` is kTray or kContext; the id comes from the main form's counter.
  void AddItem(MenuKind kind, std::u16string_view text, std::int32_t& nextId);
  void AddSeparator(MenuKind kind, std::int32_t& nextId);

  bool contextMenuEnabled() const { return contextMenuEnabled_; }
  void SetContextMenuEnabled(bool on) { contextMenuEnabled_ = on; }

  // Rebuilds the pop-up, brings the main form's window to the foreground and tracks the pop-up
  // there, bottom-aligned at the point and owned by that window, then posts it WM_USER. Nothing
  // without a main form's window; the context menu also nothing while it is switched off.
  void ShowTrayMenu(HWND mainWindow, POINT screen);
  void ShowContextMenu(HWND mainWindow, POINT screen);
  void Rebuild(MenuKind kind);

 private:
  struct Menu {
    ScopedMenu holder;
    HMENU popup = nullptr;
    MenuTables tables;
  };
  Menu& MenuOf(MenuKind kind) { return kind == MenuKind::kTray ? tray_ : context_; }
  void Show(MenuKind kind, HWND mainWindow, POINT screen);

  Menu tray_;
  Menu context_;
  bool contextMenuEnabled_ = true;
};

// What a menu command reaches: the form whose window received it, its delivery modes and the
// application's tray-menu mode.
struct MenuCommandTarget {
  MovieSink& movie;
  const MainMenu& mainMenu;
  std::u16string_view mainMenuMode;
  std::u16string_view contextMenuMode;
  std::u16string_view trayMenuMode;
};

// WM_COMMAND with a menu item id: the form's main menu, then the tray menu, then the context
// menu; each table that holds the id raises a click, delivered by the mode of its kind. Answers
// how many clicks were raised.
int MenuCommand(const MenuCommandTarget& target, const ApplicationMenus& menus, std::int32_t id);

}  // namespace parlo

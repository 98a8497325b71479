// The application's one icon in the notification area: its record, its icon, the
// minimise-to-tray switch and the balloon's callback name. The forms are reached through
// TrayForms, the tray menu through the caller's ApplicationMenus.
#pragma once
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "forms/menus_win.h"
#include "forms/movie_sink.h"
#include "support/win_handles_win.h"

namespace parlo {

inline constexpr UINT kTrayCallbackMessage = WM_USER + 1;
inline constexpr UINT kTrayIconId = 1;
// The record's size field: the layout with balloon fields that every shell version takes.
inline constexpr DWORD kTrayRecordSize = 936;

// What minimise and restore need of the application's forms.
class TrayForms {
 public:
  virtual ~TrayForms() = default;
  // The main form's host window and movie; null when there is no main form.
  virtual HWND MainWindow() = 0;
  virtual MovieSink* MainMovie() = 0;
  // `Minimize` of the form with that id (0: the main form), which raises its form events; nothing
  // when there is no such form.
  virtual void MinimizeForm(std::int32_t formId) = 0;
  // `Restore` of every form, in creation order.
  virtual void RestoreAllForms() = 0;
};

class TrayIcon {
 public:
  TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon for the main form's window: the project's icon file bytes when given (written
  // to "\qovi.i" in the temporary folder, loaded, the file deleted), else icon 107 of `instance`.
  // Modifies the icon instead when it is already in the tray.
  bool ShowIcon(HWND mainWindow, HINSTANCE instance, const std::optional<std::vector<std::uint8_t>>& iconFile,
                const std::u16string& temporaryFolder);
  // To the tray when the switch is on and there is a main form (its window minimised and
  // hidden, or the box "Unable to Set Tray Icon" when the shell refuses); otherwise `Minimize`
  // of the form. Then, with a main form, the application's minimise events on it.
  void Minimize(std::int32_t formId, TrayForms& forms, HINSTANCE instance);
  // `Restore` of every form, then the application's restore events on the main form.
  void Restore(TrayForms& forms);
  // These answer the shell's result; they only change an icon already in the tray.
  bool SetIcon(std::u16string_view iconFile);
  bool SetTip(std::u16string_view tip);  // the first 127 characters
  // kind "info", "error" or "warning" exactly, else no icon; title 63, text 255 characters.
  bool ShowBalloon(std::u16string_view title, std::u16string_view text, std::u16string_view kind,
                   std::int32_t timeoutMs, std::u16string_view callbackName);
  bool Remove();

  // The callback message's parameters on the main form: right button or context menu open the
  // tray menu at the cursor, a double click restores the main form's window.
  void Notification(WPARAM iconId, LPARAM mouseMessage, TrayForms& forms, ApplicationMenus& menus);
  // The callback message on any form: a click on the balloon calls the stored callback name in
  // that form's movie.
  void BalloonNotification(LPARAM mouseMessage, MovieSink& movie) const;

  void SetMinimizeToTray(bool on) { minimizeToTray_ = on; }
  bool minimizeToTray() const { return minimizeToTray_; }
  const std::u16string& balloonCallbackName() const { return balloonCallbackName_; }
  const NOTIFYICONDATAW& record() const { return record_; }
  bool added() const { return added_; }

 private:
  bool Notify(DWORD message);
  void LoadIconFromFile(std::u16string_view iconFile);

  NOTIFYICONDATAW record_ = {};
  HICON icon_ = nullptr;  // the icon shown: fileIcon_'s, or the resource icon that needs no release
  ScopedIcon fileIcon_;
  bool added_ = false;
  bool minimizeToTray_ = false;
  std::u16string balloonCallbackName_;
};

}  // namespace parlo

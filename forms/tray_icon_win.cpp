/*
 * Drives one notification-area icon from a single NOTIFYICONDATAW record that lives as long as the
 * object. Each operation fills the fields it needs, names them in uFlags and hands the record to
 * the shell through Notify. Notify also tracks whether the icon is in the tray, which ShowIcon and
 * Minimize use to choose between adding and modifying. The window and id those two store stay in
 * the record, and later tip, balloon and removal calls address the icon by them. Clicks return
 * through the callback message to Notification and BalloonNotification.
 */
#include "forms/tray_icon_win.h"

#include <algorithm>
#include <cstddef>

#include "bridge/event_delivery.h"
#include "resources/resource_ids.h"
#include "support/file_stream.h"
#include "support/message_box_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// The shell tells record layouts apart by cbSize alone, so the constant must match the compiled
// structure. With 8-byte handles the same fields take 952 bytes, and a 64-bit build stops here.
static_assert(NOTIFYICONDATAW_V2_SIZE == kTrayRecordSize, "the record's version-2 layout is 936 bytes");

constexpr DWORD kIconAndMessage = NIF_MESSAGE | NIF_ICON;

// Copies at most `N` - 1 code units and always terminates.
template <std::size_t N>
void CopyCut(wchar_t (&field)[N], std::u16string_view text) {
  // One unit is held back for the terminator: in the 128-unit szTip a 200-unit text is cut to 127
  // units and the zero lands at index 127.
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(field));
  field[n] = L'\0';
}

DWORD BalloonIcon(std::u16string_view kind) {
  if (kind == u"info") return NIIF_INFO;
  if (kind == u"error") return NIIF_ERROR;
  if (kind == u"warning") return NIIF_WARNING;
  return NIIF_NONE;
}

HICON ProgramIcon(HINSTANCE instance) { return LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO)); }

}  // namespace

TrayIcon::TrayIcon() { record_.cbSize = kTrayRecordSize; }

bool TrayIcon::Notify(DWORD message) {
  const bool done = Shell_NotifyIconW(message, &record_);
  // A refused call leaves the flag alone, so after a failed add the next ShowIcon or Minimize
  // tries to add again.
  if (done && message == NIM_ADD) added_ = true;
  if (done && message == NIM_DELETE) added_ = false;
  return done;
}

void TrayIcon::LoadIconFromFile(std::u16string_view iconFile) {
  // LoadImageW needs a terminated name, which a string_view does not promise, hence the copy.
  const std::u16string path(iconFile);
  fileIcon_.reset(static_cast<HICON>(LoadImageW(nullptr, Wide(path), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
  icon_ = fileIcon_.get();
}

bool TrayIcon::ShowIcon(HWND mainWindow, HINSTANCE instance,
                        const std::optional<std::vector<std::uint8_t>>& iconFile,
                        const std::u16string& temporaryFolder) {
  // An icon set earlier, by SetIcon or a previous call, is kept; the file bytes matter only when
  // there is none.
  if (!icon_) {
    if (iconFile) {
      const std::u16string path = temporaryFolder + u"\\qovi.i";
      FileStream file;
      if (file.Open(path, "wb+")) {
        // A short write or a failed close may leave a truncated icon on disk, so either one skips
        // the load. The file is deleted in both cases.
        const bool whole = file.Write(iconFile->data(), iconFile->size()) == iconFile->size();
        if (file.Close() && whole) LoadIconFromFile(path);
        DeleteFileW(Wide(path));
      }
    }
    // An icon file that could not be had or loaded leaves the program's own icon.
    if (!icon_) icon_ = ProgramIcon(instance);
  }
  record_.cbSize = kTrayRecordSize;
  record_.hIcon = icon_;
  record_.uFlags = kIconAndMessage;
  record_.uCallbackMessage = kTrayCallbackMessage;
  record_.uID = kTrayIconId;
  record_.hWnd = mainWindow;
  return Notify(added_ ? NIM_MODIFY : NIM_ADD);
}

void TrayIcon::Minimize(std::int32_t formId, TrayForms& forms, HINSTANCE instance) {
  HWND main = forms.MainWindow();
  if (minimizeToTray_ && main) {
    record_.cbSize = kTrayRecordSize;
    record_.hWnd = main;
    record_.uID = kTrayIconId;
    record_.uCallbackMessage = kTrayCallbackMessage;
    if (!icon_) icon_ = ProgramIcon(instance);
    record_.hIcon = icon_;
    record_.uFlags = kIconAndMessage;
    // Whether the icon is in the tray decides, not whether an icon was loaded: a set-icon call
    // before the first minimise would otherwise make it modify an icon that is not there.
    if (Notify(added_ ? NIM_MODIFY : NIM_ADD)) {
      // The window is hidden only once the shell has taken the icon; otherwise the user would have
      // neither a window nor an icon to bring it back with.
      ShowWindow(main, SW_MINIMIZE);
      ShowWindow(main, SW_HIDE);
    } else {
      ShowMessageBox(u"Unable to Set Tray Icon", u"ERROR", 0);
    }
  } else {
    forms.MinimizeForm(formId);
  }
  if (MovieSink* movie = forms.MainMovie()) {
    movie->SendEvent(u"onAppMinimize", u"true", u"@");
    movie->SendEvent(kDispatchEventName, u"AppMinimize{}Application{}{}status<{z}>true", u"{}");
  }
}

void TrayIcon::Restore(TrayForms& forms) {
  forms.RestoreAllForms();
  if (MovieSink* movie = forms.MainMovie()) {
    movie->SendEvent(u"onAppRestore", u"true", u"");
    movie->SendEvent(kDispatchEventName, u"AppRestore{}Application{}{}status<{z}>true", u"{}");
  }
}

bool TrayIcon::SetIcon(std::u16string_view iconFile) {
  fileIcon_.reset();
  // Cleared together with its owner, so it does not keep a released handle. If the load fails it
  // stays null, and the next ShowIcon or Minimize picks the program's icon.
  icon_ = nullptr;
  LoadIconFromFile(iconFile);
  record_.hIcon = icon_;
  record_.uFlags = kIconAndMessage;
  return Notify(NIM_MODIFY);
}

bool TrayIcon::SetTip(std::u16string_view tip) {
  CopyCut(record_.szTip, tip);
  record_.uFlags = kIconAndMessage | NIF_TIP;
  return Notify(NIM_MODIFY);
}

bool TrayIcon::ShowBalloon(std::u16string_view title, std::u16string_view text, std::u16string_view kind,
                           std::int32_t timeoutMs, std::u16string_view callbackName) {
  balloonCallbackName_ = std::u16string(callbackName);
  // Only the balloon fields are marked as valid, so the icon and tip already shown stay unchanged.
  record_.uFlags = NIF_INFO;
  record_.dwInfoFlags = BalloonIcon(kind);
  record_.uTimeout = static_cast<UINT>(timeoutMs);
  CopyCut(record_.szInfoTitle, title);
  CopyCut(record_.szInfo, text);
  return Notify(NIM_MODIFY);
}

bool TrayIcon::Remove() { return Notify(NIM_DELETE); }

void TrayIcon::Notification(WPARAM iconId, LPARAM mouseMessage, TrayForms& forms, ApplicationMenus& menus) {
  // The record never asks for a newer callback version, so wParam is the plain icon id and lParam
  // the mouse message itself.
  if (iconId != kTrayIconId) return;
  switch (mouseMessage) {
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU: {
      POINT cursor = {};
      GetCursorPos(&cursor);
      menus.ShowTrayMenu(forms.MainWindow(), cursor);
      break;
    }
    case WM_LBUTTONDBLCLK:
      if (HWND main = forms.MainWindow()) SendMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
      break;
    default:
      break;
  }
}

void TrayIcon::BalloonNotification(LPARAM mouseMessage, MovieSink& movie) const {
  if (mouseMessage == NIN_BALLOONUSERCLICK) movie.CallMovieFunction(balloonCallbackName_, u"", u"");
}

}  // namespace parlo

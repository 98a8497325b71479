/*
 * Answers the modules' requests with direct Win32, common-dialog and speech calls, converting text
 * on the way in and out. Speech or printing that can't start simply returns, with no error for the
 * caller. Printing is the longest path: obtain a device context, set font and mapping, then write
 * one page. No state is kept between calls.
 */
#include "modules/system_access_win.h"

#include <windows.h>
// after windows.h, which they need
#include <commdlg.h>
#include <sapi.h>
#include <shellapi.h>

#include "bridge/text_tools.h"
#include "support/message_box_win.h"
#include "support/system_paths.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

constexpr DWORD kEnvironmentBuffer = 2048;
constexpr int kViewportX = 80, kViewportY = 100;
constexpr int kLineX = 2;

// The system speech voice (SpVoice) and its ISpVoice interface.
constexpr CLSID kSpVoiceClass = {
    0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
constexpr IID kSpVoiceInterface = {
    0x6C44DF74, 0x72B9, 0x4992, {0xA1, 0xEC, 0xEF, 0x99, 0x6E, 0x04, 0x22, 0xD4}};

// The dialog calls allocate these blocks and leave them to the caller; either may be null, as
// after a failure.
void FreeDialogMemory(HGLOBAL& devMode, HGLOBAL& devNames) {
  if (devMode) GlobalFree(devMode);
  if (devNames) GlobalFree(devNames);
  devMode = devNames = nullptr;
}

HDC AskForPrinter(bool showDialog, HWND owner) {
  PRINTDLGW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // PD_RETURNDEFAULT takes the default printer without showing a dialog; PD_RETURNDC has the call
  // create a device context, which Print deletes.
  dialog.Flags = PD_RETURNDC | (showDialog ? 0 : PD_RETURNDEFAULT);
  dialog.nCopies = 1;
  const bool ok = PrintDlgW(&dialog);
  FreeDialogMemory(dialog.hDevMode, dialog.hDevNames);
  return ok ? dialog.hDC : nullptr;
}

// Asked as the page setup is, silently; its margins are not used.
void TakeDefaultPageSetup(HWND owner) {
  PAGESETUPDLGW setup = {};
  setup.lStructSize = sizeof setup;
  setup.hwndOwner = owner;
  setup.Flags = PSD_RETURNDEFAULT;
  PageSetupDlgW(&setup);
  FreeDialogMemory(setup.hDevMode, setup.hDevNames);
}

}  // namespace

std::vector<std::u16string> WindowsSystemAccess::CommandLineArguments() {
  std::vector<std::u16string> arguments;
  int count = 0;
  if (wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(FromWide(list[i]));
    // The list and its strings are one block, so this single free has to come after the copying.
    LocalFree(list);
  }
  return arguments;
}

std::u16string WindowsSystemAccess::EnvironmentVariable(std::u16string_view name) {
  const std::u16string key(name);
  // Longer values are read whole: the first read says how much room they need.
  std::wstring value(kEnvironmentBuffer, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(Wide(key), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) return FromWide(std::wstring_view(value.data(), n));
    // When the buffer is too small, n counts the terminator too: a value of 3000 units gives 3001,
    // and the second read returns 3000, which is below the size. Looping also covers a value that
    // grows between two reads.
    value.assign(n, L'\0');
  }
}

void WindowsSystemAccess::SetEnvironmentValue(std::u16string_view name, std::u16string_view value) {
  SetEnvironmentVariableW(Wide(std::u16string(name)), Wide(std::u16string(value)));
}

std::u16string WindowsSystemAccess::CurrentDirectory() { return CurrentDirectoryPath(); }

void WindowsSystemAccess::Sleep(std::int32_t milliseconds) {
  // A negative count would be read as INFINITE and stop the window thread for good.
  ::Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

void WindowsSystemAccess::Speak(std::u16string_view text) {
  ISpVoice* voice = nullptr;
  if (FAILED(CoCreateInstance(kSpVoiceClass, nullptr, CLSCTX_ALL, kSpVoiceInterface,
                              reinterpret_cast<void**>(&voice))))
    return;
  // Flag 0 makes the call synchronous. COM must already be initialised on this thread, or the
  // creation above fails and nothing is spoken.
  voice->Speak(Wide(std::u16string(text)), 0, nullptr);
  voice->Release();
}

void WindowsSystemAccess::Print(const PrintRequest& request) {
  HWND owner = static_cast<HWND>(request.owner);
  HDC dc = AskForPrinter(request.showDialog, owner);
  if (!dc) return;
  TakeDefaultPageSetup(owner);
  SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  SetMapMode(dc, MM_TEXT);
  TEXTMETRICW metrics = {};
  // Read after the font is selected, as the line height must be that font's.
  GetTextMetricsW(dc, &metrics);
  const int lineHeight = metrics.tmHeight;
  const std::u16string documentName = request.documentName;
  DOCINFOW document = {};
  document.cbSize = sizeof document;
  document.lpszDocName = Wide(documentName);
  if (StartDocW(dc, &document) > 0) {
    StartPage(dc);
    SetViewportOrgEx(dc, kViewportX, kViewportY, nullptr);
    // One page, no wrapping: line n at n + 1 line heights.
    const auto lines = TextTools::Split(request.text, u"\r");
    for (std::size_t n = 0; n < lines.size(); ++n)
      TextOutW(dc, kLineX, static_cast<int>(n + 1) * lineHeight, Wide(lines[n]),
               static_cast<int>(lines[n].size()));
    EndPage(dc);
    EndDoc(dc);
  }
  DeleteDC(dc);
}

int WindowsSystemAccess::ShowMessageBox(std::u16string_view text, std::u16string_view caption,
                                        std::uint32_t type, WindowHandle owner) {
  // The qualifier picks the free function; the bare name would find this member first.
  return parlo::ShowMessageBox(text, caption, type, static_cast<HWND>(owner));
}

std::uint32_t WindowsSystemAccess::WindowStyle(WindowHandle window) {
  // A style with WS_POPUP has the top bit set and arrives as a negative LONG; the cast keeps its
  // bits.
  return static_cast<std::uint32_t>(GetWindowLongW(static_cast<HWND>(window), GWL_STYLE));
}

void WindowsSystemAccess::SetWindowStyle(WindowHandle window, std::uint32_t style) {
  SetWindowLongW(static_cast<HWND>(window), GWL_STYLE, static_cast<LONG>(style));
}

// Windows caches frame data, so a border changed through SetWindowStyle takes full effect only
// after a call with frameChanged true.
void WindowsSystemAccess::PlaceTopmost(WindowHandle window, bool on, bool frameChanged) {
  SetWindowPos(static_cast<HWND>(window), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (frameChanged ? SWP_FRAMECHANGED : 0));
}

}  // namespace parlo

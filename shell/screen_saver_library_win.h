// The screen-saver library: process entry, command-line modes, the screen-saver window and its
// close-on-input rules. It calls the three functions below, which the runtime supplies.
#pragma once
#include <windows.h>

// Window procedure of the screen-saver window; unhandled messages go to DefScreenSaverProc.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog procedure of the configure dialog (resource 2003).
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Called before the configure dialog is shown; registers what the dialog needs.
BOOL WINAPI RegisterDialogClasses(HANDLE instance);

// Full screen: hides the cursor; once the start has returned, closes the window on key or button
// presses, on loss of activation, on suspend and resume, and when the real cursor has moved more
// than 4 pixels (|dx| + |dy|) from where it was then. In a preview nothing closes the window.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace parlo {
inline constexpr wchar_t kSaverWindowClass[] = L"WindowsScreenSaverClass";
inline constexpr wchar_t kSaverWindowTitle[] = L"Screen Saver";
inline constexpr wchar_t kPreviewWindowTitle[] = L"Preview";
}  // namespace parlo

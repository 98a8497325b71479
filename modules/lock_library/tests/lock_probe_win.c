/* A window that reports the keys and right-button presses it receives, with the lock library
 * loaded from the path on its command line and Alt+Tab and the right mouse button switched off.
 * The library reports each switched-off press it swallows (posted message); the key U unloads the
 * library, so the same input can be seen to arrive again. */
#include <windows.h>
#include <stdio.h>

#define WM_BLOCKED (WM_APP + 1)

typedef BOOL(WINAPI* DisableKeyFn)(HWND, DWORD, DWORD, DWORD);
typedef BOOL(WINAPI* SetPostFn)(HWND, UINT);

static HMODULE library;

static void Report(const char* fmt, int a, int b) {
  char line[64];
  snprintf(line, sizeof line, fmt, a, b);
  OutputDebugStringA(line);
}

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Report("probe: key %d %d\n", (int)wp, m == WM_SYSKEYDOWN);
      if (wp == 'U' && library) {
        FreeLibrary(library);
        library = NULL;
        OutputDebugStringA("probe: unloaded\n");
      }
      return 0;
    case WM_RBUTTONDOWN:
      Report("probe: rbutton %d %d\n", (short)LOWORD(lp), (short)HIWORD(lp));
      return 0;
    case WM_BLOCKED:
      Report("probe: blocked %d %d\n", (int)wp, (int)lp);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE prev, PWSTR cmd, int show) {
  (void)prev;
  (void)show;
  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = CreateSolidBrush(RGB(0x60, 0x20, 0xA0));
  wc.lpszClassName = L"ParloLockProbe";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Parlo lock probe", WS_POPUP | WS_VISIBLE, 100,
                           100, 300, 200, NULL, NULL, inst, NULL);
  library = LoadLibraryW(cmd);
  DisableKeyFn disableKey = library ? (DisableKeyFn)(void*)GetProcAddress(library, "wlDisableKey") : NULL;
  SetPostFn setPost = library ? (SetPostFn)(void*)GetProcAddress(library, "wlSetKeyPostMessage") : NULL;
  if (!disableKey || !setPost) {
    OutputDebugStringA("probe: no lock library\n");
    return 1;
  }
  setPost(w, WM_BLOCKED);
  if (disableKey(NULL, VK_TAB, 1, 1) && disableKey(NULL, VK_RBUTTON, 0, 1))
    OutputDebugStringA("probe: locked\n");
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return (int)msg.wParam;
}

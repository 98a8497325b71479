/* A stand-in for the system dialog's monitor picture in end-to-end tests: a top-level window
 * whose client area is 152 x 112, which a screen saver's "/p" preview fills. Prints the window's
 * handle in decimal on the first line of stdout, then runs until the window is closed. */
#include <windows.h>
#include <stdio.h>

static LRESULT CALLBACK ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(w, m, wp, lp);
}

int wmain(void) {
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = L"ParloPreviewParent";
  RegisterClassW(&wc);
  RECT r = {0, 0, 152, 112};
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  AdjustWindowRect(&r, style, FALSE);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"preview parent", style, 100, 100, r.right - r.left,
                           r.bottom - r.top, NULL, NULL, wc.hInstance, NULL);
  if (!w) return 1;
  printf("%lu\n", (unsigned long)(UINT_PTR)w);
  fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

/* A window the harness self-test drives: painted in one known colour, it reports every key,
 * button and pointer move it receives on the debugger output. */
#include <windows.h>
#include <stdio.h>

/* `fmt` must take exactly two ints, which is why the key report passes a 0 it has no use for. */
static void Report(const char* fmt, int a, int b) {
  char line[64];
  snprintf(line, sizeof line, fmt, a, b);
  OutputDebugStringA(line);
}

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_KEYDOWN:
      Report("probe: key %d %d\n", (int)wp, 0);
      return 0;
    case WM_LBUTTONDOWN:
      /* The coordinates are signed 16-bit halves: without the cast to short, 0xFFFF would print as
         65535 instead of -1. */
      Report("probe: click %d %d\n", (short)LOWORD(lp), (short)HIWORD(lp));
      return 0;
    case WM_MOUSEMOVE:
      Report("probe: move %d %d\n", (short)LOWORD(lp), (short)HIWORD(lp));
      return 0;
    case WM_DESTROY:
      /* Comes back as the wParam of WM_QUIT and so becomes the exit code. */
      PostQuitMessage(7);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE prev, PWSTR cmd, int show) {
  (void)prev;
  (void)cmd;
  (void)show;
  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = CreateSolidBrush(RGB(0x20, 0xA0, 0x60));
  wc.lpszClassName = L"ParloProbe";
  RegisterClassW(&wc);
  /* A pop-up without a frame is all client area: client point 5, 5 is screen point 105, 105. */
  HWND w = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Parlo probe", WS_POPUP | WS_VISIBLE, 100, 100,
                           300, 200, NULL, NULL, inst, NULL);
  /* Paints before returning, so the colour is drawn before "ready" is reported. */
  UpdateWindow(w);
  OutputDebugStringA("probe: ready\n");
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return (int)msg.wParam;
}

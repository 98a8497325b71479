/* A small Windows-side helper for end-to-end tests: lists windows and presses dialog buttons from
 * outside the program under test.
 *   wintool list                     one JSON object a line for every window (top level and child)
 *   wintool click HWND ID            presses button ID of dialog HWND (BM_CLICK)
 *   wintool settext HWND ID TEXT     sets the text of control ID of dialog HWND
 *   wintool close HWND               posts WM_CLOSE
 *   wintool post HWND MSG WP LP      posts a message (numbers decimal or 0x hex), as a menu
 *                                    command or a tray icon's callback arrives
 *   wintool hold                     prints "hold: ready" once a top-level window can be made, then
 *                                    waits until it is ended: the session's desktop stays up
 * HWND is decimal or 0x hex. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void PrintEscaped(const wchar_t* s) {
  putchar('"');
  for (; *s; ++s) {
    unsigned c = *s;
    if (c == '"' || c == '\\')
      printf("\\%c", c);
    else if (c < 0x20 || c > 0x7E)
      printf("\\u%04x", c);
    else
      putchar((int)c);
  }
  putchar('"');
}

static void ReportWindow(HWND w) {
  wchar_t cls[256] = L"", title[512] = L"";
  GetClassNameW(w, cls, 256);
  GetWindowTextW(w, title, 512);
  RECT r, c;
  GetWindowRect(w, &r);
  GetClientRect(w, &c);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  printf("{\"hwnd\": %lu, \"parent\": %lu, \"owner\": %lu, \"id\": %ld, \"pid\": %lu, \"class\": ",
         (unsigned long)(UINT_PTR)w, (unsigned long)(UINT_PTR)GetAncestor(w, GA_PARENT),
         (unsigned long)(UINT_PTR)GetWindow(w, GW_OWNER), (long)GetWindowLongPtrW(w, GWLP_ID), pid);
  PrintEscaped(cls);
  printf(", \"title\": ");
  PrintEscaped(title);
  printf(
      ", \"style\": %lu, \"exstyle\": %lu, \"visible\": %s, \"rect\": [%ld, %ld, %ld, %ld], "
      "\"client\": [%ld, %ld]}\n",
      (unsigned long)GetWindowLongW(w, GWL_STYLE), (unsigned long)GetWindowLongW(w, GWL_EXSTYLE),
      IsWindowVisible(w) ? "true" : "false", r.left, r.top, r.right, r.bottom, c.right, c.bottom);
}

static BOOL CALLBACK EachChild(HWND w, LPARAM l) {
  (void)l;
  ReportWindow(w);
  return TRUE;
}
static BOOL CALLBACK EachTop(HWND w, LPARAM l) {
  ReportWindow(w);
  EnumChildWindows(w, EachChild, l);
  return TRUE;
}

static HWND ParseHandle(const wchar_t* s) { return (HWND)(UINT_PTR)wcstoul(s, NULL, 0); }

/* Wine closes a desktop about a second after its last program ends and starts its explorer again
 * with the next one; a restart under load can leave that desktop without a display driver. A
 * program held for the whole session keeps the first desktop. Without a driver a top-level window
 * cannot be made, which is how a start that went wrong shows. */
static int Hold(void) {
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
  if (!w) {
    printf("hold: no top-level window can be made: the desktop has no display driver\n");
    return 1;
  }
  DestroyWindow(w);
  printf("hold: ready\n");
  fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && !wcscmp(argv[1], L"list")) {
    EnumWindows(EachTop, 0);
    return 0;
  }
  if (argc == 4 && !wcscmp(argv[1], L"click")) {
    HWND b = GetDlgItem(ParseHandle(argv[2]), _wtoi(argv[3]));
    if (!b) return 1;
    SendMessageW(b, BM_CLICK, 0, 0);
    return 0;
  }
  if (argc == 5 && !wcscmp(argv[1], L"settext")) {
    return SetDlgItemTextW(ParseHandle(argv[2]), _wtoi(argv[3]), argv[4]) ? 0 : 1;
  }
  if (argc == 3 && !wcscmp(argv[1], L"close")) {
    return PostMessageW(ParseHandle(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (argc == 6 && !wcscmp(argv[1], L"post")) {
    return PostMessageW(ParseHandle(argv[2]), (UINT)wcstoul(argv[3], NULL, 0),
                        (WPARAM)wcstoul(argv[4], NULL, 0), (LPARAM)wcstol(argv[5], NULL, 0))
               ? 0
               : 1;
  }
  if (argc == 2 && !wcscmp(argv[1], L"hold")) return Hold();
  fprintf(stderr,
          "usage: wintool list | click HWND ID | settext HWND ID TEXT | close HWND | post HWND MSG WP LP | "
          "hold\n");
  return 2;
}

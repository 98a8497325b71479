/* Runs a program as a debuggee and prints every debugger-output text it writes, whole, as one JSON
 * string a line on standard output; ends with the debuggee's exit code. Wine's own debug channels
 * cut texts after about 290 characters, this does not. */
#include <windows.h>
#include <stdio.h>
#include <wchar.h>

/* Goes past the C runtime's buffer and newline translation, so a line is out at once and ends in a
   bare line feed. */
static void WriteOut(const char* s, DWORD n) {
  DWORD done;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s, n, &done, NULL);
}

static void PrintJsonLine(const wchar_t* text, size_t len) {
  char buf[8];
  WriteOut("\"", 1);
  for (size_t i = 0; i < len; ++i) {
    unsigned cp = text[i];
    /* A surrogate pair is joined first, so that it goes out as one four-byte UTF-8 character. */
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < len && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp == '"' || cp == '\\') {
      buf[0] = '\\';
      buf[1] = (char)cp;
      WriteOut(buf, 2);
    } else if (cp < 0x20) {
      int n = snprintf(buf, sizeof buf, "\\u%04x", cp);
      WriteOut(buf, (DWORD)n);
    } else {
      char u[4];
      DWORD n;
      if (cp < 0x80) {
        u[0] = (char)cp;
        n = 1;
      } else if (cp < 0x800) {
        u[0] = (char)(0xC0 | (cp >> 6));
        u[1] = (char)(0x80 | (cp & 0x3F));
        n = 2;
      } else if (cp < 0x10000) {
        u[0] = (char)(0xE0 | (cp >> 12));
        u[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        u[2] = (char)(0x80 | (cp & 0x3F));
        n = 3;
      } else {
        u[0] = (char)(0xF0 | (cp >> 18));
        u[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
        u[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
        u[3] = (char)(0x80 | (cp & 0x3F));
        n = 4;
      }
      WriteOut(u, n);
    }
  }
  WriteOut("\"\n", 2);
}

/* Must run before the event is continued: until then the debuggee stands still and its text is
   still at the reported address. */
static void ReportDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO* info) {
  size_t units = info->nDebugStringLength;
  if (units == 0) return;
  size_t bytes = info->fUnicode ? units * 2 : units;
  char* raw = (char*)HeapAlloc(GetProcessHeap(), 0, bytes + 2);
  wchar_t* wide = (wchar_t*)HeapAlloc(GetProcessHeap(), 0, (units + 1) * sizeof(wchar_t));
  SIZE_T got = 0;
  if (raw && wide && ReadProcessMemory(process, info->lpDebugStringData, raw, bytes, &got) && got > 0) {
    size_t n;
    if (info->fUnicode) {
      n = got / 2;
      memcpy(wide, raw, n * 2);
    } else {
      n = (size_t)MultiByteToWideChar(CP_ACP, 0, raw, (int)got, wide, (int)units);
    }
    while (n > 0 && wide[n - 1] == 0) --n; /* the length counts the terminator */
    PrintJsonLine(wide, n);
  }
  /* Reached on failure as well; HeapFree accepts a null pointer. */
  HeapFree(GetProcessHeap(), 0, raw);
  HeapFree(GetProcessHeap(), 0, wide);
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dbgrun PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  /* The debuggee's command line is ours after our own program name and one blank. */
  const wchar_t* cmd = GetCommandLineW();
  /* Skips our own name as raw text, because argv has lost the quotes: "C:\My Tools\dbgrun.exe"
     app.exe "a b" leaves app.exe "a b". A blank inside quotes does not end the name. */
  int quoted = 0;
  while (*cmd && (quoted || (*cmd != L' ' && *cmd != L'\t'))) {
    if (*cmd == L'"') quoted = !quoted;
    ++cmd;
  }
  while (*cmd == L' ' || *cmd == L'\t') ++cmd;
  /* CreateProcessW may write into the command line it is given, so it gets a copy of its own. */
  wchar_t* line = _wcsdup(cmd);

  STARTUPINFOW si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  /* Processes that the debuggee starts are not debugged, so the one exit event seen below is the
     debuggee's own. */
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, DEBUG_ONLY_THIS_PROCESS, NULL, NULL, &si, &pi)) {
    fprintf(stderr, "dbgrun: cannot start %ls (error %lu)\n", argv[1], GetLastError());
    return 127;
  }
  DWORD exit_code = 0;
  for (;;) {
    DEBUG_EVENT ev;
    if (!WaitForDebugEvent(&ev, INFINITE)) break;
    DWORD status = DBG_CONTINUE;
    switch (ev.dwDebugEventCode) {
      case OUTPUT_DEBUG_STRING_EVENT:
        ReportDebugString(pi.hProcess, &ev.u.DebugString);
        break;
      case EXCEPTION_DEBUG_EVENT:
        /* Breakpoints, such as the one the system raises at start-up, are swallowed. Other
           exceptions go back to the debuggee, whose own handlers would be skipped if they were
           reported as handled. */
        if (ev.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
          status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case CREATE_PROCESS_DEBUG_EVENT:
        /* The debugger owns the file handle that comes with this event and with each DLL load;
           left open, it would keep the file in use. */
        if (ev.u.CreateProcessInfo.hFile) CloseHandle(ev.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (ev.u.LoadDll.hFile) CloseHandle(ev.u.LoadDll.hFile);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        exit_code = ev.u.ExitProcess.dwExitCode;
        /* The exit event must be continued too, or the debuggee could not finish ending. This case
           returns, so it does not reach the call below the switch. */
        ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, DBG_CONTINUE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return (int)exit_code;
    }
    ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
  }
  /* Reached only when waiting for an event fails, so the debuggee's exit code is unknown. */
  return 126;
}

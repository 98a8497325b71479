/* Test helper: prints string resource ID of a Windows executable as UTF-8, read with LoadStringW
   the way the system's screen-saver settings read a screen saver's description. */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: read_string FILE ID\n");
    return 2;
  }
  HMODULE module = LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    fprintf(stderr, "read_string: cannot load %ls (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  wchar_t text[4096];
  const int length = LoadStringW(module, (UINT)_wtoi(argv[2]), text, 4096);
  if (length <= 0) {
    fprintf(stderr, "read_string: no string %ls\n", argv[2]);
    return 1;
  }
  char utf8[16384];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, NULL, NULL);
  fwrite(utf8, 1, (size_t)size, stdout);
  return 0;
}

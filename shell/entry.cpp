// Process entry of the runtime. For now it only proves the build: one debugger line, exit 0.
#include <windows.h>

#include "support/debug_output.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  parlo::WriteDebugText(u"parlo: runtime started\n");
  return 0;
}

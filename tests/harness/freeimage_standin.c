/* A stand-in for the image library "FreeImage.dll": it only reports each call on the debugger
 * output, so tests can see that the runtime initialises and de-initialises it. */
#include <windows.h>
#include <stdio.h>

__declspec(dllexport) void WINAPI FreeImage_Initialise(BOOL loadLocalPluginsOnly) {
  char text[64];
  snprintf(text, sizeof text, "standin: FreeImage_Initialise(%d)\n", loadLocalPluginsOnly ? 1 : 0);
  OutputDebugStringA(text);
}

__declspec(dllexport) void WINAPI FreeImage_DeInitialise(void) {
  OutputDebugStringA("standin: FreeImage_DeInitialise()\n");
}

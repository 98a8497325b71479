/*
 * Binds to FreeImage at run time, so a missing library is no error: Load just returns and module_
 * stays null. Load and Unload both test module_, which makes repeated calls harmless.
 */
#include "shell/image_library_win.h"

#include <string>

namespace parlo {
namespace {

using InitialiseEntry = void(WINAPI*)(BOOL loadLocalPluginsOnly);
using DeInitialiseEntry = void(WINAPI*)();

// The library's 32-bit builds export stdcall names, decorated or not.
template <class Function>
Function Entry(HMODULE module, const char* plain, const char* decorated) {
  FARPROC f = GetProcAddress(module, plain);
  if (!f) f = GetProcAddress(module, decorated);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(f));
}

}  // namespace

void ImageLibrary::Load() {
  if (module_) return;
  wchar_t path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  // A path that does not fit returns the full buffer size, MAX_PATH + 1, so this rejects a
  // truncated path as well as a failure.
  if (n == 0 || n > MAX_PATH) return;
  std::wstring file(path, n);
  // Keeps the last backslash: "C:\a\b.exe" becomes "C:\a\".
  file.erase(file.find_last_of(L'\\') + 1);
  file += L"FreeImage.dll";
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  module_ = LoadLibraryW(file.c_str());
  if (!module_) return;
  if (auto init = Entry<InitialiseEntry>(module_, "FreeImage_Initialise", "_FreeImage_Initialise@4"))
    init(FALSE);  // FALSE: external plug-ins too, not only the built-in ones
}

void ImageLibrary::Unload() {
  if (!module_) return;
  // The clean-up entry lies inside the library, so it has to run before FreeLibrary unmaps it.
  if (auto done = Entry<DeInitialiseEntry>(module_, "FreeImage_DeInitialise", "_FreeImage_DeInitialise@0"))
    done();
  FreeLibrary(module_);
  module_ = nullptr;
}

}  // namespace parlo

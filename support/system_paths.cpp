/*
 * Asks the shell and the system for folder paths, each call filling a local buffer that is then
 * converted to UTF-16 text.
 */
#include "support/system_paths.h"

#include <windows.h>
#include <shlobj.h>

#include "support/wide_text.h"

namespace parlo {
namespace {
constexpr DWORD kPathBuffer = 2048;
}

std::u16string SpecialFolderPath(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, &items)) || !items) return {};
  wchar_t path[kPathBuffer] = {};
  // The buffer is far larger than MAX_PATH, which is all the call ever writes.
  std::u16string result;
  if (SHGetPathFromIDListW(items, path)) result = FromWide(path);
  IMalloc* allocator = nullptr;
  // The shell allocated the item list, so its own allocator must free it, once the path has been
  // read.
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(items);
    allocator->Release();
  }
  return result;
}

std::u16string TemporaryFolderPath() {
  wchar_t path[kPathBuffer] = {};
  DWORD n = GetTempPathW(kPathBuffer, path);
  // Zero means failure; a result of 2048 or more is the size needed, with no usable path in the
  // buffer.
  return n && n < kPathBuffer ? FromWide(path) : std::u16string();
}

std::u16string CurrentDirectoryPath() {
  wchar_t path[kPathBuffer] = {};
  DWORD n = GetCurrentDirectoryW(kPathBuffer, path);
  return n && n < kPathBuffer ? FromWide(path) : std::u16string();
}

}  // namespace parlo

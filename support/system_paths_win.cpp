#include "support/system_paths.h"

#include <windows.h>
#include <shlobj.h>

#include "support/wide_text_win.h"
#include "support/win_handles_win.h"

namespace parlo {
namespace {
constexpr DWORD kPathBuffer = 2048;
}

std::u16string SpecialFolderPath(int csidl) {
  wchar_t path[kPathBuffer] = {};
  LPITEMIDLIST items = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, &items)) && items) {
    const BOOL found = SHGetPathFromIDListW(items, path);
    ComPtr<IMalloc> allocator;
    if (SUCCEEDED(SHGetMalloc(allocator.put())) && allocator) allocator->Free(items);
    return found ? FromWide(path) : std::u16string();
  }
  // Some systems (Wine among them) give no item list for plain file-system folders such as
  // the Windows or system folder, yet know their paths.
  if (SHGetSpecialFolderPathW(GetDesktopWindow(), path, csidl, FALSE)) return FromWide(path);
  return {};
}

std::u16string TemporaryFolderPath() {
  wchar_t path[kPathBuffer] = {};
  DWORD n = GetTempPathW(kPathBuffer, path);
  return n && n < kPathBuffer ? FromWide(path) : std::u16string();
}

std::u16string CurrentDirectoryPath() {
  wchar_t path[kPathBuffer] = {};
  DWORD n = GetCurrentDirectoryW(kPathBuffer, path);
  return n && n < kPathBuffer ? FromWide(path) : std::u16string();
}

std::u16string ExecutablePath(std::uint32_t capacity) {
  std::wstring path(capacity, L'\0');
  // A full buffer means the system cut the path to fit (and may not have terminated it).
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), capacity);
  if (n == 0 || n >= capacity) return {};
  path.resize(n);
  return FromWide(path);
}

}  // namespace parlo

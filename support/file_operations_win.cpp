/*
 * Implements shell deletion, wildcard listing and BIN resource lookup directly on Win32 calls. The
 * three functions are independent of each other and keep no state between calls.
 */
#include "support/file_operations.h"

#include <windows.h>
#include <shellapi.h>

#include "support/wide_text_win.h"
#include "support/win_handles_win.h"

namespace parlo {

// FOF_ALLOWUNDO is left out, and that is what makes the deletion permanent.
const std::uint16_t kShellDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;

void DeleteThroughShell(std::u16string_view path) {
  // The shell reads a list of names, each zero-terminated, ended by an empty one.
  std::u16string list(path);
  list.push_back(u'\0');
  list.push_back(u'\0');
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = Wide(list.c_str());
  op.fFlags = kShellDeleteFlags;
  SHFileOperationW(&op);
}

bool FindFiles(std::u16string_view pattern, std::vector<std::u16string>& names) {
  // A view need not end in a zero, which FindFirstFileW requires, so the pattern is copied.
  const std::u16string p(pattern);
  WIN32_FIND_DATAW entry;
  const ScopedFind search(FindFirstFileW(Wide(p), &entry));
  if (!search) return false;
  do {
    // A pattern that matches only folders adds no name, yet the function still answers true.
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(FromWide(entry.cFileName));
  } while (FindNextFileW(search.get(), &entry));
  return true;
}

std::optional<std::span<const std::uint8_t>> LoadBinResource(int id) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"BIN");
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (!loaded) return std::nullopt;
  const void* bytes = LockResource(loaded);
  DWORD size = SizeofResource(nullptr, found);
  // SizeofResource answers 0 on failure too, so this one check covers both a failed call and an
  // empty resource.
  if (!bytes || size == 0) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size);
}

}  // namespace parlo

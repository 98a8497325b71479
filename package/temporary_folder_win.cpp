/*
 * Creates the run's temporary folder and removes it again. The caller keeps the path between the
 * two calls, and an empty path means there is nothing to remove, so both a failed creation and a
 * finished removal clear it.
 */
#include "package/temporary_folder.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "support/file_operations.h"
#include "support/wide_text_win.h"
#include "support/win_handles_win.h"

namespace parlo {

std::u16string TemporaryFolderName(std::uint32_t processId, std::uint32_t threadId, std::uint32_t clockMs) {
  // Process 0x1234, thread 0x5678 and clock 0x00ABCDEF give 0x00AB444C, hence "wrdab444c.~lk".
  const std::uint32_t value = ((processId ^ clockMs) & 0xFFFF0000u) | ((threadId ^ processId) & 0xFFFFu);
  char name[32];
  std::snprintf(name, sizeof name, "wrd%x.~lk", static_cast<unsigned>(value));
  return std::u16string(name, name + std::char_traits<char>::length(name));
}

bool CreateTemporaryFolder(std::u16string& folder) {
  wchar_t directory[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, directory);
  // For a buffer that is too small the call returns the size it needs, so a larger n means there
  // is no path to use.
  if (n == 0 || n > MAX_PATH) return false;
  folder =
      FromWide(directory) + TemporaryFolderName(GetCurrentProcessId(), GetCurrentThreadId(), timeGetTime());
  if (CreateDirectoryW(Wide(folder), nullptr)) return true;
  // An existing folder belongs to another run (or an earlier one): never adopt it, so that
  // removing ours at the end cannot delete someone else's files.
  folder.clear();
  return false;
}

void RemoveTemporaryFolder(std::u16string& folder) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW entry;
  if (const ScopedFind search(FindFirstFileW(Wide(folder + u"\\*.*"), &entry)); search) {
    do {
      const std::u16string name = FromWide(entry.cFileName);
      // DeleteFileW does not remove subfolders; those are left to the shell deletion below.
      if (name != u"." && name != u"..") DeleteFileW(Wide(folder + u"\\" + name));
    } while (FindNextFileW(search.get(), &entry));
  }
  DeleteThroughShell(folder);
  folder.clear();
}

}  // namespace parlo

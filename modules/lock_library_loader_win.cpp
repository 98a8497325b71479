/*
 * Turns the library's bytes into callable addresses in stages, each needing the one before, and
 * stops at the first failure without undoing what is already done.
 */
#include "modules/lock_library_loader_win.h"

#include "support/file_operations.h"
#include "support/file_stream.h"

namespace parlo {

bool LoadLockLibraryFile(std::span<const std::uint8_t> bytes, const std::u16string& path,
                         std::vector<std::u16string>& files, DynamicLibrary& library,
                         LockLibraryEntries& entries) {
  if (bytes.empty() || !WriteWholeFile(path, bytes)) return false;
  // Listed before the load, so a file that was written but can't be loaded is still on record.
  files.push_back(path);
  if (!library.Load(path)) return false;
  for (std::size_t i = 0; i < LockLibraryEntries::kNames.size(); ++i) {
    entries.addresses[i] = reinterpret_cast<void*>(library.Symbol(LockLibraryEntries::kNames[i]));
    // If the third name is missing, the first two addresses are set and that one is null, so
    // entries are usable only after true.
    if (!entries.addresses[i]) return false;
  }
  return true;
}

bool LoadLockLibrary(const std::u16string& temporaryFolder, std::vector<std::u16string>& files,
                     DynamicLibrary& library, LockLibraryEntries& entries) {
  const auto resource = LoadBinResource(kLockLibraryResource);
  if (!resource) return false;
  return LoadLockLibraryFile(*resource, temporaryFolder + u"\\dwlGina2.dll", files, library, entries);
}

}  // namespace parlo

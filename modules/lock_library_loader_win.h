// Puts the lock library where the kiosk module can call it: written out of the program's resource
// BIN 140 into the temporary folder as "dwlGina2.dll", loaded, every entry looked up in order.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "modules/dynamic_library_win.h"
#include "modules/kiosk_module.h"

namespace parlo {

inline constexpr int kLockLibraryResource = 140;

// Writes `bytes` to `path` and records the path in `files` (the run's list of files it wrote),
// loads it into `library` and looks up the entries; false at the first step that fails (the
// library stays held then, for its owner to free).
bool LoadLockLibraryFile(std::span<const std::uint8_t> bytes, const std::u16string& path,
                         std::vector<std::u16string>& files, DynamicLibrary& library,
                         LockLibraryEntries& entries);

// The same with the program's own resource and `temporaryFolder` + "\dwlGina2.dll".
bool LoadLockLibrary(const std::u16string& temporaryFolder, std::vector<std::u16string>& files,
                     DynamicLibrary& library, LockLibraryEntries& entries);

}  // namespace parlo

// The per-run temporary folder: made at start in the user's temporary directory, holding what the
// runtime writes for itself, and removed with everything in it at shutdown.
#pragma once
#include <cstdint>
#include <string>

namespace parlo {

// "wrd%x.~lk" for the value whose upper 16 bits are those of (process id XOR millisecond clock)
// and whose lower 16 bits are those of (thread id XOR process id).
std::u16string TemporaryFolderName(std::uint32_t processId, std::uint32_t threadId, std::uint32_t clockMs);

// Sets `folder` to the full path (no trailing backslash) and creates it. False when the temporary
// directory is unknown or the folder cannot be made, also when it already exists: each run must
// own its folder alone.
[[nodiscard]] bool CreateTemporaryFolder(std::u16string& folder);

// Deletes each file in `folder`, then the folder with whatever stayed in it, and empties
// `folder`. Does nothing when `folder` is empty (no folder was made in this run).
void RemoveTemporaryFolder(std::u16string& folder);

}  // namespace parlo

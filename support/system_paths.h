// Where things are on this machine: the shell's special folders, the system temporary folder and
// the process's current directory and the running program. Nothing is cached; a failed system call
// gives the empty text.
#pragma once
#include <cstdint>
#include <string>

namespace parlo {

// The file-system path of a shell special folder (a CSIDL number), without trailing backslash.
std::u16string SpecialFolderPath(int csidl);
// The system temporary folder, ending in a backslash.
std::u16string TemporaryFolderPath();
std::u16string CurrentDirectoryPath();
// The full path of the running program, read into a buffer of `capacity` characters; empty also
// when the path does not fit, never a cut-off path.
std::u16string ExecutablePath(std::uint32_t capacity = 1024);

}  // namespace parlo

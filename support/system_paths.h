// Where things are on this machine: the shell's special folders, the system temporary folder and
// the process's current directory. Nothing is cached; a failed system call gives the empty text.
#pragma once
#include <string>

namespace parlo {

// The file-system path of a shell special folder (a CSIDL number), without trailing backslash.
std::u16string SpecialFolderPath(int csidl);
// The system temporary folder, ending in a backslash.
std::u16string TemporaryFolderPath();
std::u16string CurrentDirectoryPath();

}  // namespace parlo

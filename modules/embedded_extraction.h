// Copying the package's embedded files out to disk and reading one as text. Nothing is reported:
// a missing name, a destination that cannot be opened or an unreadable content ends that one file
// silently, and extracting all goes on with the next.
#pragma once
#include <string>
#include <string_view>

#include "package/project_package.h"

namespace parlo {

// Writes the file called `name` to `destination` (created, or emptied first).
void ExtractEmbeddedFile(const ProjectPackage::BlobMap& files, std::u16string_view name,
                         std::u16string_view destination);
// Every file, in name order, to the folder joined with its name; nothing for an empty folder.
void ExtractAllEmbeddedFiles(const ProjectPackage::BlobMap& files, std::u16string_view folder);
// The folder and a backslash unless it ends with one, then the name.
std::u16string JoinFolder(std::u16string_view folder, std::u16string_view name);
// The content up to its first zero byte, each byte the code unit of the same value; empty when
// the name is empty or not embedded.
std::u16string ReadEmbeddedText(const ProjectPackage::BlobMap& files, std::u16string_view name);

}  // namespace parlo

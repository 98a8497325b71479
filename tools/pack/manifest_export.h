// `inspect --manifest`: a manifest from which `build` makes the same package again (the same dump;
// a movie key is made afresh). Numbers are written as the words and "#RRGGBB" texts the manifest
// takes, keys only from the versions the package has, and every movie, image and file beside the
// manifest, named after it ("saver.form1.movie.swf").
#pragma once
#include <filesystem>
#include <string>

#include "package/project_package.h"

namespace parlo::pack {

// False, with `problem` naming the file, when content cannot be taken out or a file cannot be
// written. The manifest holds the password and protected values in plain text.
bool ExportManifest(const ProjectPackage& package, const std::filesystem::path& manifestPath,
                    std::string& problem);

}  // namespace parlo::pack

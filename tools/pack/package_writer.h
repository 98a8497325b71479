// Writes the package that a manifest describes: every root and form field in stream order at the
// chosen versions, with the writer side of every protection.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/pack/manifest.h"

namespace parlo::pack {

struct WrittenPackage {
  std::vector<std::uint8_t> bytes;            // the root record; the magic is not included
  std::u16string title;                       // the project title, for the executable's description
  std::vector<std::string> warnings;          // what was written but looks wrong, each naming its key path
  std::vector<std::filesystem::path> inputs;  // every file the manifest named
};

// `progress` is told each slow step (RSA keys, compression of large files) before it runs.
// Throws PackError naming the key path.
WrittenPackage WritePackage(const Json& manifest, const std::filesystem::path& baseDirectory,
                            const std::function<void(const std::string&)>& progress);

}  // namespace parlo::pack

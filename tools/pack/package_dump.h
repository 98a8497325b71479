// The JSON dump of a package as the runtime's reader sees it; its shape is the contract that
// other tools compare against. Secrets (password, protected values) only with showSecrets; the
// movie key's text never.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "package/project_package.h"

namespace parlo::pack {

// `problems` receives what could not be taken out (a movie that does not decrypt, a packed
// field that does not inflate); those values show a null sha256.
nlohmann::ordered_json DumpPackage(const ProjectPackage& package, bool showSecrets,
                                   std::vector<std::string>& problems);

}  // namespace parlo::pack

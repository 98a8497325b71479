// The packer's one error type: a key path (or file) and the reason, reported by the command line.
#pragma once
#include <stdexcept>
#include <string>

namespace parlo::pack {

struct PackError : std::runtime_error {
  PackError(const std::string& where, const std::string& reason)
      : std::runtime_error(where.empty() ? reason : where + ": " + reason), where(where), reason(reason) {}
  std::string where;  // "runtime" for faults of the runtime executable
  std::string reason;
};

}  // namespace parlo::pack

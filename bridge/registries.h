// The bridge's two registries; neither owns what it holds.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "parlo/extension.h"

namespace parlo {

// Module name to module, ascending by code unit: the order the schema and the command thread walk.
using ModuleRegistry = std::map<std::u16string, RuntimeModule*, std::less<>>;
using FormRegistry = std::map<std::int32_t, FormInterface*>;

}  // namespace parlo

// The base behaviour of the public module classes (parlo/extension.h), built into the runtime and
// into every extension library, with the argument container built-in methods take.
#pragma once
#include <string>
#include <vector>

#include "bridge/argument_list.h"
#include "parlo/extension.h"

namespace parlo {

// The names in a module's method table, in the table's order (by name); empty after Destroy.
std::vector<std::u16string> MethodNames(const RuntimeModule& module);

}  // namespace parlo

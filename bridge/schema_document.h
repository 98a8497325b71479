// The API schema document answered to "qov.initialise": every script class with its properties,
// their types, access and default or current values.
#pragma once
#include <string>

#include "bridge/registries.h"
#include "bridge/system_values.h"

namespace parlo {

// Built anew for every request; the caller encodes it for the movie like any other answer.
std::u16string SchemaDocument(const ModuleRegistry& modules, const SystemValues& values);

}  // namespace parlo

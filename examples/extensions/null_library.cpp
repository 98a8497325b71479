// An extension library that promises a module and hands out none: the runtime drops it.
#include "examples/extensions/raw_method.h"

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return 1; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t) { return nullptr; }

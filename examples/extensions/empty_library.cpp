// An extension library without modules: it loads, stays until shutdown and offers nothing.
#include "examples/extensions/raw_method.h"

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return 0; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t) { return nullptr; }

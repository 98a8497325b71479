// An extension library that refuses to be loaded: it reports -1 modules.
#include "examples/extensions/raw_method.h"

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return -1; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t) { return nullptr; }

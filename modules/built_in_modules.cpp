/*
 * Picks the modules for an application type and puts them on the bridge.
 */
#include "modules/built_in_modules.h"

namespace parlo {

// The pointers lead to this object's own members, so it must outlive their use. Type 0 gets
// Application, Library and Timer.
std::vector<RuntimeModule*> BuiltInModules::ForApplicationType(std::int32_t type) {
  std::vector<RuntimeModule*> modules = {&application_};
  if (type == 2) modules.push_back(&kiosk_);
  modules.push_back(&library_);
  if (type == 1) modules.push_back(&screensaver_);
  modules.push_back(&timer_);
  return modules;
}

bool RegisterModules(CommandBridge& bridge, const std::vector<RuntimeModule*>& modules) {
  for (RuntimeModule* module : modules) {
    // On failure, modules registered earlier in the list stay registered.
    if (!module->Initialise()) return false;
    bridge.RegisterModule(FromExt(module->name), module);
  }
  return true;
}

}  // namespace parlo

// Extension libraries: ".qdd" files that hand the runtime modules of their own. Each exports
// "GetNumPlugins" and "GetPluginInstance" (cdecl); the modules it hands out stay its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/command_bridge.h"
#include "modules/dynamic_library_win.h"

namespace parlo {

class ExtensionLibrary final : public DynamicLibrary, public LoadedLibrary {
 public:
  const std::vector<RuntimeModule*>& Modules() const override { return instances_; }
  bool Free() override { return DynamicLibrary::Free(); }

  // The library's module count; -1 when the export is missing or says so.
  std::int32_t ModuleCount();
  // Asks for every module, in index order; false at the first missing export or null module.
  bool TakeInstances(std::int32_t count);

 private:
  using CountEntry = std::int32_t(__cdecl*)();
  using InstanceEntry = RuntimeModule*(__cdecl*)(std::int32_t);

  CountEntry countEntry_ = nullptr;
  InstanceEntry instanceEntry_ = nullptr;
  std::vector<RuntimeModule*> instances_;
};

// Loads one library, initialises its modules and registers them (a name taken earlier keeps its
// module). On failure nothing of the library stays registered or loaded.
bool LoadExtensionLibrary(CommandBridge& bridge, const std::u16string& path);

// Loads every ".qdd" of the folder, in the order the file system lists them, stopping at the first
// that fails (those before it stay); then starts the command thread. True when all of that worked.
bool LoadExtensionLibraries(CommandBridge& bridge, const std::u16string& folder);

}  // namespace parlo

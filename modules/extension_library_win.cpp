#include "modules/extension_library_win.h"

#include <memory>

#include "bridge/argument_list.h"
#include "support/file_operations.h"

namespace parlo {

namespace {

template <class Entry>
void LookUp(const DynamicLibrary& library, Entry& entry, const char* name) {
  if (!entry) entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(library.Symbol(name)));
}

// The name field, read no further than its capacity even when a library left it unterminated.
std::u16string_view NameOf(const RuntimeModule& module) {
  std::size_t n = 0;
  while (n < RuntimeModule::kTextCapacity && module.name[n]) ++n;
  return {reinterpret_cast<const char16_t*>(module.name), n};
}

}  // namespace

std::int32_t ExtensionLibrary::ModuleCount() {
  LookUp(*this, countEntry_, "GetNumPlugins");
  return countEntry_ ? countEntry_() : -1;
}

bool ExtensionLibrary::TakeInstances(std::int32_t count) {
  for (std::int32_t index = 0; index < count; ++index) {
    LookUp(*this, instanceEntry_, "GetPluginInstance");
    if (!instanceEntry_) return false;
    RuntimeModule* module = instanceEntry_(index);
    if (!module) return false;
    instances_.push_back(module);
  }
  return true;
}

bool LoadExtensionLibrary(CommandBridge& bridge, const std::u16string& path) {
  auto library = std::make_unique<ExtensionLibrary>();
  if (!library->Load(path)) return false;
  const std::int32_t count = library->ModuleCount();
  if (count == -1 || !library->TakeInstances(count)) return false;

  std::vector<RuntimeModule*> registered;
  for (RuntimeModule* module : library->Modules()) {
    if (!module->Initialise()) {
      // Only entries that point at this library's modules go: an earlier library's module of the
      // same name keeps its place. The modules that did start release their methods before the
      // library goes.
      for (RuntimeModule* taken : registered) {
        bridge.UnregisterModule(NameOf(*taken), taken);
        taken->Shutdown();
      }
      return false;  // the record frees the library
    }
    module->bridge = &bridge;
    bridge.RegisterModule(NameOf(*module), module);
    registered.push_back(module);
  }
  bridge.AddExtensionLibrary(std::move(library));
  return true;
}

bool LoadExtensionLibraries(CommandBridge& bridge, const std::u16string& folder) {
  std::vector<std::u16string> names;
  if (!FindFiles(folder + u"\\*.qdd", names) || names.empty()) return false;
  for (const std::u16string& name : names)
    if (!LoadExtensionLibrary(bridge, folder + u"\\" + name)) return false;
  return bridge.StartCommandThread();
}

}  // namespace parlo

#include "modules/runtime_module.h"

#include <algorithm>
#include <map>

namespace parlo {

struct RuntimeModule::MethodTable {
  std::map<std::u16string, RuntimeMethod*, std::less<>> byName;
};

namespace {

// Copies at most 259 units and always terminates, so an over-long text cannot run past its field.
void CopyField(ExtChar (&field)[RuntimeModule::kTextCapacity], const ExtChar* text) {
  const std::size_t n = std::min(ExtText::Length(text), RuntimeModule::kTextCapacity - 1);
  std::copy_n(text ? text : field, n, field);
  field[n] = 0;
}

}  // namespace

RuntimeModule::RuntimeModule(const ExtChar* authorText, const ExtChar* versionText, const ExtChar* nameText)
    : methods{new MethodTable, {0, 0}} {
  CopyField(author, authorText);
  CopyField(version, versionText);
  CopyField(name, nameText);
}

RuntimeModule::~RuntimeModule() { RuntimeModule::Destroy(); }

void RuntimeModule::Destroy() {
  if (!methods.table) return;
  Shutdown();
  delete methods.table;
  methods.table = nullptr;
}

void RuntimeModule::Shutdown() {
  if (!methods.table) return;
  auto taken = std::move(methods.table->byName);
  methods.table->byName.clear();
  for (auto& [key, method] : taken) method->Destroy();
}

RuntimeMethod* RuntimeModule::FindMethod(const ExtChar* methodName) {
  if (!methods.table) return nullptr;
  auto it = methods.table->byName.find(FromExt(methodName));
  return it == methods.table->byName.end() ? nullptr : it->second;
}

void RuntimeModule::RegisterMethod(RuntimeMethod* method) {
  if (!method) return;
  if (!methods.table) {  // after Destroy: nothing can hold the method any more
    method->Destroy();
    return;
  }
  auto [it, added] = methods.table->byName.try_emplace(std::u16string(FromExt(method->GetName())), method);
  // The table owns what it is given: a rejected duplicate would otherwise leak.
  if (!added && it->second != method) method->Destroy();
}

std::vector<std::u16string> MethodNames(const RuntimeModule& module) {
  std::vector<std::u16string> names;
  if (module.methods.table)
    for (const auto& entry : module.methods.table->byName) names.push_back(entry.first);
  return names;
}

}  // namespace parlo

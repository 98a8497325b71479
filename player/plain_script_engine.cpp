/*
 * Variables sit in one map ordered by level and then dotted path, so reads need an exact key and a
 * level's entries lie side by side.
 */
#include "player/plain_script_engine.h"

namespace parlo::player {

PlainScriptEngine::Key PlainScriptEngine::KeyOf(const VariablePath& path) {
  // Target {a, b} with name c gives "a.b.c"; without a target the key is the bare name, the form
  // SetRootVariables writes directly.
  std::u16string key;
  for (const auto& t : path.target) key += t + u'.';
  return {path.level, key + path.name};
}

void PlainScriptEngine::ClearLevel(int level) {
  values_.erase(values_.lower_bound({level, u""}), values_.lower_bound({level + 1, u""}));
}

void PlainScriptEngine::SetRootVariables(int level, const VariableList& variables) {
  for (const auto& [name, value] : variables) values_[{level, name}] = value;
}

bool PlainScriptEngine::SetVariable(const VariablePath& path, std::u16string_view value) {
  values_[KeyOf(path)] = std::u16string(value);
  return true;
}

std::optional<std::u16string> PlainScriptEngine::GetVariable(const VariablePath& path) {
  auto it = values_.find(KeyOf(path));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace parlo::player

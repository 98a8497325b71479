#include "player/avm1_script_engine.h"

#include "player/player.h"

namespace parlo::player {

Avm1ScriptEngine::Avm1ScriptEngine(Player& player) : machine_(player.Stage()) {
  machine_.SetTraceOutput([&player](std::u16string_view text) { player.Trace(text); });
  machine_.SetResourceHandler([&player](std::u16string_view url) { return player.FetchResource(url); });
  machine_.SetClockEpoch([&player] { return player.ClockEpochMs(); });
  machine_.SetFsCommandHandler(
      [&player](std::u16string_view command, std::u16string_view args) { player.FsCommand(command, args); });
}

avm1::Object* Avm1ScriptEngine::TargetOf(const VariablePath& path) {
  stage::MovieClip* root = machine_.GetStage().Level(path.level);
  if (!root) return nullptr;
  avm1::Object* o = machine_.ClipObject(root);
  for (const auto& name : path.target) {
    avm1::Value v = machine_.Get(o, name);
    if (!v.IsObject()) return nullptr;
    o = v.AsObject();
  }
  return o;
}

void Avm1ScriptEngine::SetRootVariables(int level, const VariableList& variables) {
  stage::MovieClip* root = machine_.GetStage().Level(level);
  if (!root) return;
  for (const auto& [name, value] : variables)
    machine_.Set(machine_.ClipObject(root), name, avm1::Value(value));
}

bool Avm1ScriptEngine::SetVariable(const VariablePath& path, std::u16string_view value) {
  avm1::Object* o = TargetOf(path);
  if (!o) return false;
  machine_.Set(o, path.name, avm1::Value(std::u16string(value)));
  return true;
}

std::optional<std::u16string> Avm1ScriptEngine::GetVariable(const VariablePath& path) {
  avm1::Object* o = TargetOf(path);
  if (!o || !machine_.Has(o, path.name)) return std::nullopt;
  return machine_.Str(machine_.Get(o, path.name));
}

}  // namespace parlo::player

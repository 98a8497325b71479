/*
 * Connects an AVM1 machine to the player. The constructor installs the callbacks through which the
 * running script reaches the player for traces, resources, movie loads and commands. In the other
 * direction the host's variable access and callback calls are turned into operations on machine
 * objects. ExternalInterface calls convert their arguments and answers on the way in and out, and
 * both variable methods find their object through TargetOf.
 */
#include "player/avm1_script_engine.h"

#include "player/avm1_external_values.h"
#include "player/file_url.h"
#include "player/player.h"

namespace parlo::player {

// The callbacks hold the player by reference, so it must outlive this engine.
Avm1ScriptEngine::Avm1ScriptEngine(Player& player)
    : player_(player), container_(player), machine_(player.Stage()) {
  machine_.SetTraceOutput([&player](std::u16string_view text) { player.Trace(text); });
  machine_.SetResourceHandler([&player](std::u16string_view url) { return player.FetchResource(url); });
  machine_.SetClockEpoch([&player] { return player.ClockEpochMs(); });
  machine_.SetFsCommandHandler(
      [&player](std::u16string_view command, std::u16string_view args) { player.FsCommand(command, args); });
  // The machine keeps a pointer to container_. That member is declared before machine_, so it is
  // built first and destroyed last; keep that order.
  machine_.externalHost = &container_;
  machine_.loadLevel = [&player](int level, std::u16string_view url) { player.QueueLoadMovie(level, url); };
  // For the level loader an empty URL means unloading the level; with any other URL the movie is
  // loaded into it.
  machine_.SetLoader({[&player](int level, std::u16string_view url) {
                        return url.empty() ? player.UnloadMovie(level) : player.LoadMovie(level, url);
                      },
                      [&player](std::u16string_view url) { return player.FetchMovie(url); }});
}

void Avm1ScriptEngine::LevelLoaded(int level, stage::MovieClip& root) {
  const Level* l = player_.FindLevel(level);
  // Recorded before the machine hears of the level, so the URL is already in place while its
  // LevelLoaded runs. A level the player does not know gets an empty URL.
  machine_.levelUrls[level] = l ? MovieUrlOf(l->url) : std::u16string();
  machine_.LevelLoaded(level, root);
}

bool Avm1ScriptEngine::Container::Available() const { return player_.ExternalAvailable(); }

std::optional<avm1::Value> Avm1ScriptEngine::Container::Call(avm1::Machine& m, std::u16string_view name,
                                                             std::span<const avm1::Value> args) {
  std::vector<ExternalValue> out;
  for (const avm1::Value& a : args) out.push_back(ToExternalValue(m, a));
  std::optional<ExternalValue> answer = player_.CallContainer(name, out);
  // No answer is kept apart from an answer that is undefined: the first gives nullopt, the second
  // a Value.
  if (!answer) return std::nullopt;
  return FromExternalValue(m, *answer);
}

std::optional<ExternalValue> Avm1ScriptEngine::CallExternal(std::u16string_view name,
                                                            const std::vector<ExternalValue>& arguments) {
  std::vector<avm1::Value> in;
  for (const ExternalValue& a : arguments) in.push_back(FromExternalValue(machine_, a));
  std::optional<avm1::Value> result = machine_.CallExternalCallback(name, in);
  if (!result) return std::nullopt;
  return ToExternalValue(machine_, *result);
}

// Walks from the level's root clip through the target names. With the target "a", "b" it reads a
// from the root and then b from a. A missing level or a step that is not an object gives null; an
// empty target gives the root itself.
avm1::Object* Avm1ScriptEngine::TargetOf(const VariablePath& path) {
  stage::MovieClip* root = machine_.GetStage().Level(path.level);
  if (!root) return nullptr;
  avm1::Object* o = machine_.ClipObject(root);
  for (size_t i = 0; i < path.target.size(); ++i) {
    const auto& name = path.target[i];
    // As in a script, a first name the timeline does not have is one of the globals.
    avm1::Value v = machine_.Get(i == 0 && !machine_.Has(o, name) ? machine_.global : o, name);
    if (!v.IsObject()) return nullptr;
    o = v.AsObject();
  }
  return o;
}

void Avm1ScriptEngine::SetRootVariables(int level, const VariableList& variables) {
  stage::MovieClip* root = machine_.GetStage().Level(level);
  if (!root) return;
  // Values go in as strings, in list order, so a name that occurs twice is set last to its later
  // value.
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
  // Has tells a variable that is missing from one that exists with the value undefined; only the
  // latter goes on to be converted to text.
  if (!o || !machine_.Has(o, path.name)) return std::nullopt;
  return machine_.Str(machine_.Get(o, path.name));
}

}  // namespace parlo::player

// The AVM1 script engine as the player's script engine: the machine on the player's stage, its
// trace lines through the player, and the host's variables as properties of the level roots.
#pragma once
#include <memory>

#include "engine/avm1/machine.h"
#include "player/engine_parts.h"

namespace parlo::player {

class Avm1ScriptEngine final : public ScriptEngine {
 public:
  explicit Avm1ScriptEngine(Player& player);

  void LevelLoaded(int level, stage::MovieClip& root) override;
  void LevelUnloaded(int level) override {
    machine_.levelUrls.erase(level);
    machine_.LevelUnloaded(level);
  }
  void FrameEntered(stage::MovieClip& clip, size_t frame) override { machine_.FrameEntered(clip, frame); }
  void Run(const stage::QueuedAction& action) override { machine_.Run(action); }
  void Timers(double nowMs) override { machine_.Timers(nowMs); }
  void ActionsDrained() override { machine_.ActionsDrained(); }
  bool Input(const stage::InputEvent& event) override { return machine_.Input(event); }
  void TraceRoots(stage::Tracer& t) const override { machine_.TraceRoots(t); }

  void SetRootVariables(int level, const VariableList& variables) override;
  bool SetVariable(const VariablePath& path, std::u16string_view value) override;
  std::optional<std::u16string> GetVariable(const VariablePath& path) override;
  std::optional<ExternalValue> CallExternal(std::u16string_view name,
                                            const std::vector<ExternalValue>& arguments) override;

 private:
  // ExternalInterface out of the movie: through the player to its container.
  class Container final : public avm1::ExternalHost {
   public:
    explicit Container(Player& player) : player_(player) {}
    bool Available() const override;
    std::optional<avm1::Value> Call(avm1::Machine& m, std::u16string_view name,
                                    std::span<const avm1::Value> args) override;

   private:
    Player& player_;
  };

  avm1::Object* TargetOf(const VariablePath& path);

  Player& player_;
  Container container_;
  avm1::Machine machine_;
};

}  // namespace parlo::player

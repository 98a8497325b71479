// The script engine for movies whose actions do not run (ActionScript 3 movies, and every movie
// until the AVM1 engine is plugged in): it keeps the variables the host and FlashVars set, by
// level and path, and answers them back.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "player/engine_parts.h"

namespace parlo::player {

class PlainScriptEngine : public ScriptEngine {
 public:
  void LevelLoaded(int level, stage::MovieClip&) override { ClearLevel(level); }
  void LevelUnloaded(int level) override { ClearLevel(level); }
  void SetRootVariables(int level, const VariableList& variables) override;
  bool SetVariable(const VariablePath& path, std::u16string_view value) override;
  std::optional<std::u16string> GetVariable(const VariablePath& path) override;

 private:
  using Key = std::pair<int, std::u16string>;
  static Key KeyOf(const VariablePath& path);
  void ClearLevel(int level);
  std::map<Key, std::u16string> values_;
};

}  // namespace parlo::player

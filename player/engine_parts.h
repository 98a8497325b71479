// The two pluggable parts of the engine and how a player gets them. The stage (engine/stage)
// plays the timelines and queues their actions; a script engine runs them and holds the movie's
// variables, a renderer draws the stage.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/pixel_buffer.h"
#include "engine/render/renderer.h"
#include "engine/stage/input_event.h"
#include "engine/stage/script_host.h"
#include "engine/stage/stage_view.h"
#include "player/external_value.h"
#include "player/movie_variables.h"

namespace parlo::player {

// The engine's names as the player and its Windows host use them.
using render::PixelBuffer;
using stage::ColorFromText;
using stage::InputEvent;
using stage::kAlignAll;
using stage::kAlignBottom;
using stage::kAlignLeft;
using stage::kAlignRight;
using stage::kAlignTop;
using stage::PixelRect;
using stage::PlaceStage;
using stage::ScaleMode;
using stage::ScaleModeFromName;
using stage::ScaleModeFromNumber;
using stage::StageView;

class Player;

// The stage's script host plus the host's view of the movie's variables. A frame's actions may
// call the host, and the host may replace the level meanwhile: keep the level's movie pointer
// (QueuedAction::movie) while its bytes are in use.
class ScriptEngine : public stage::ScriptHost {
 public:
  // Before the level's first frame runs: the variables to put on its root (FlashVars on level 0).
  virtual void SetRootVariables(int level, const VariableList& variables) = 0;
  virtual bool SetVariable(const VariablePath& path, std::u16string_view value) = 0;
  virtual std::optional<std::u16string> GetVariable(const VariablePath& path) = 0;
  // ExternalInterface, host to movie: runs the callback the movie registered under `name`
  // (addCallback); nothing when it has none by that name.
  virtual std::optional<ExternalValue> CallExternal(std::u16string_view /*name*/,
                                                    const std::vector<ExternalValue>& /*arguments*/) {
    return std::nullopt;
  }
};

struct EngineParts {
  std::function<std::unique_ptr<ScriptEngine>(Player&)> makeScriptEngine;
  std::function<std::unique_ptr<render::Renderer>(Player&)> makeRenderer;  // may be empty: no drawing
};

// The parts every new player gets. Until the script engine exists, movies get the variables-only
// engine (which is also what ActionScript 3 movies keep); the renderer is the stage renderer.
const EngineParts& CurrentEngineParts();
// Replaces the parts for players made from now on; used at start-up and by tests.
void SetEngineParts(EngineParts parts);

}  // namespace parlo::player

// The two pluggable parts of the engine and how a player gets them. The movie model (Player)
// owns timelines, levels, variables by name and the ExternalInterface plumbing; a script engine
// runs the movie's actions and holds its variables, a renderer keeps display lists and draws.
// Both hear about the same level and frame changes, the renderer first, so that a frame's
// actions see that frame's display list.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/pixel_buffer.h"
#include "player/movie_variables.h"
#include "player/stage_view.h"

namespace parlo::player {

class Player;
using render::PixelBuffer;

// Mouse and keyboard input on the stage. The host gives the kind, the window position and the
// view size; the player adds the position on the stage in twips.
struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Character };
  Kind kind = Kind::MouseMove;
  int32_t x = 0, y = 0;                   // window pixels
  int32_t viewWidth = 0, viewHeight = 0;  // the window's client size
  double stageX = 0, stageY = 0;          // twips, filled in by the player
  int32_t button = 0;                     // 0 left, 1 right, 2 middle
  uint32_t key = 0;                       // virtual key code, or the UTF-16 unit for Character
};

class LevelObserver {
 public:
  virtual ~LevelObserver() = default;
  // A movie now occupies `level` (a fresh root; a previous movie there is gone).
  virtual void LevelLoaded(int level) = 0;
  virtual void LevelUnloaded(int level) = 0;
  // The level's playhead entered `frame`, by playing or by a jump.
  virtual void FrameEntered(int level, size_t frame) = 0;
  // Input reaches the renderer first (buttons), then the script engine (listeners). True when
  // the stage may look different afterwards.
  virtual bool Input(const InputEvent&) { return false; }
};

// A frame's actions may call the host, and the host may replace the level meanwhile: keep a copy
// of the level's movie pointer while its bytes are in use.
class ScriptEngine : public LevelObserver {
 public:
  // Before the level's first frame runs: the variables to put on its root (FlashVars on level 0).
  virtual void SetRootVariables(int level, const VariableList& variables) = 0;
  virtual bool SetVariable(const VariablePath& path, std::u16string_view value) = 0;
  virtual std::optional<std::u16string> GetVariable(const VariablePath& path) = 0;
};

class StageRenderer : public LevelObserver {
 public:
  // `target` is already cleared to the background (or to transparent for transparent players);
  // draw the levels in ascending order through `view`.
  virtual void Draw(const StageView& view, PixelBuffer& target) = 0;
};

struct EngineParts {
  std::function<std::unique_ptr<ScriptEngine>(Player&)> makeScriptEngine;
  std::function<std::unique_ptr<StageRenderer>(Player&)> makeRenderer;  // may be empty: no drawing
};

// The parts every new player gets. Until the script engine exists, movies get the variables-only
// engine (which is also what ActionScript 3 movies keep); until the renderer exists, none.
const EngineParts& CurrentEngineParts();
// Replaces the parts for players made from now on; used at start-up and by tests.
void SetEngineParts(EngineParts parts);

}  // namespace parlo::player

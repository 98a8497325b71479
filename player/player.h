// One player's engine, free of any window: the levels and their timelines, the clock, the host's
// settings, variables by name, resource loads and both directions of ExternalInterface. The
// Windows host owns one per player window and forwards the host operations to it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/pixel_buffer.h"
#include "engine/stage/frame_clock.h"
#include "engine/stage/stage.h"
#include "engine/stage/stage_view.h"
#include "engine/swf/movie.h"
#include "player/engine_parts.h"
#include "player/external_value.h"
#include "player/movie_variables.h"

namespace parlo::player {

// What the window around the engine provides.
class PlayerContainer {
 public:
  virtual ~PlayerContainer() = default;
  // Hands one ExternalInterface request of the movie to the host; the host answers, if at all,
  // through Player::SetReturnValue before this returns. False when there is nobody to ask.
  virtual bool DeliverExternalCall(std::u16string_view request) = 0;
  // Whether anybody takes such requests (the movie's ExternalInterface.available).
  virtual bool ExternalAvailable() const { return true; }
  // The bytes of a resource outside the movie (a movie to load, later images and XML).
  virtual std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view url) = 0;
  // The wall-clock time (ms since 1970) at which the player's clock began; dates count from it.
  virtual double ClockEpochMs();
  // The movie's fscommand: sent on as the control's notification; the runtime ignores it.
  virtual void FsCommand(std::u16string_view /*command*/, std::u16string_view /*args*/) {}
};

// The longest reply CallFunction hands back, in UTF-16 units (the host's reply buffer holds
// 1024 units with the terminating zero).
inline constexpr size_t kCallFunctionReplyLimit = 1023;

struct Level {
  std::shared_ptr<const swf::Movie> movie;
  stage::MovieClip* root = nullptr;  // on the stage's heap, rooted by the stage
  std::u16string url;
};

using ExternalCallback = std::function<ExternalValue(const std::vector<ExternalValue>&)>;

class Player {
 public:
  Player(PlayerContainer& container, const EngineParts& parts = CurrentEngineParts());
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Movies. Each replaces what the level held; the new level's frame 0 runs on the next tick.
  bool PutMovieBytes(std::span<const uint8_t> bytes);  // level 0, copied
  bool PutMovie(std::u16string_view url);              // level 0, fetched through the container
  bool LoadMovie(int level, std::u16string_view url);
  // Takes the level's movie away; false when the level held none.
  bool UnloadMovie(int level);
  // The movie at the URL (resolved against the base), fetched through the container and parsed;
  // nullptr when there is none or it is not a movie.
  std::shared_ptr<const swf::Movie> FetchMovie(std::u16string_view url);
  // A movie already parsed (a tool that reports the parse's problems itself).
  bool PutParsedMovie(int level, std::shared_ptr<const swf::Movie> movie, std::u16string url);
  // For scripts: loads asked for while a frame runs take effect at the start of the next tick.
  bool QueueLoadMovie(int level, std::u16string_view url);
  const Level* FindLevel(int level) const;
  const std::map<int, Level>& Levels() const { return levels_; }
  // A relative URL joined to the base; an absolute one (scheme, drive, root or UNC) unchanged.
  std::u16string ResolveUrl(std::u16string_view url) const;
  // The bytes behind `url`, resolved against the main movie's, from the container.
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view url) {
    return container_.FetchResource(ResolveUrl(url));
  }
  void FsCommand(std::u16string_view command, std::u16string_view args) {
    container_.FsCommand(command, args);
  }
  double ClockEpochMs() { return container_.ClockEpochMs(); }

  // The clock: plays what is due at `nowMs` (any monotonic milliseconds). True when something
  // the stage shows may have changed. While a script waits in CallContainer, neither the clock
  // nor input reaches the movie.
  bool Tick(double nowMs);
  double FrameIntervalMs() const { return clock_.IntervalMs(); }

  // Level 0's timeline, as the host and the context menu drive it.
  bool GotoFrame(int32_t frame);
  bool GotoLabel(std::u16string_view target, std::u16string_view label);
  bool Play();
  bool Stop();
  bool Rewind();
  bool StepForward();
  bool StepBack();
  bool SetLooping(bool loop);
  std::optional<size_t> CurrentFrame() const;
  bool IsPlaying() const;
  bool IsLooping() const;

  // Host settings.
  void SetBase(std::u16string base) { base_ = std::move(base); }
  const std::u16string& Base() const { return base_; }
  void SetFlashVars(std::u16string text) { flashVars_ = std::move(text); }
  bool SetBackgroundColor(int32_t rgb);  // 0x00RRGGBB; -1 returns to the movie's own colour
  uint32_t BackgroundColor() const;      // the colour painted, 0x00RRGGBB
  void SetScaleMode(ScaleMode mode) { scale_ = mode; }
  ScaleMode GetScaleMode() const { return scale_; }
  bool SetAlignMode(int32_t align);
  int32_t AlignMode() const { return align_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  // Variables by the names of movie_variables.h; both need a movie in the named level.
  bool SetVariable(std::u16string_view name, std::u16string_view value);
  std::optional<std::u16string> GetVariable(std::u16string_view name);

  // ExternalInterface, host to movie: calls a callback the movie registered; the reply is the
  // XML text of the result, cut to kCallFunctionReplyLimit units.
  bool CallFunction(std::u16string_view request, std::u16string& reply);
  void AddExternalCallback(std::u16string name, ExternalCallback callback);
  // ExternalInterface, movie to host: nothing when the host gave no usable return value.
  std::optional<ExternalValue> CallContainer(std::u16string_view name,
                                             const std::vector<ExternalValue>& args);
  bool ExternalAvailable() const { return container_.ExternalAvailable(); }
  // Only valid while CallContainer waits for the host.
  bool SetReturnValue(std::u16string_view text);

  // Hands input to the renderer and the script engine; true when the stage may have changed.
  bool HandleInput(InputEvent event);

  // Draws the stage into `target` at its size.
  void Paint(PixelBuffer& target) const;
  // The same for a host that keeps its buffer from frame to frame: `target` holds what the last
  // Repaint left in it, and only what changed since is drawn again. Returns the regions drawn.
  std::vector<render::IntRect> Repaint(PixelBuffer& target) const;
  StageView View(int32_t width, int32_t height) const;

  // Trace output: the script engine's trace lines and the stage's warnings ("Warning: ..."), one
  // text per call. Nowhere until the host gives an output.
  void SetTraceOutput(std::function<void(std::u16string_view)> output) { traceOutput_ = std::move(output); }
  void Trace(std::u16string_view text) const {
    if (traceOutput_) traceOutput_(text);
  }

  ScriptEngine& Scripts() { return *script_; }
  stage::Stage& Stage() { return stage_; }
  const stage::Stage& Stage() const { return stage_; }

 private:
  uint32_t Background() const;  // premultiplied, what the frame is cleared to
  Level* MainLevel();
  const Level* MainLevel() const;
  bool Install(int level, std::shared_ptr<const swf::Movie> movie, std::u16string url);
  template <class Step>
  bool Drive(Step step);

  PlayerContainer& container_;
  // The stage outlives the parts: they may hold handles into its heap.
  stage::Stage stage_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<ScriptEngine> script_;
  std::map<int, Level> levels_;
  std::vector<std::pair<int, std::u16string>> queuedLoads_;
  stage::FrameClock clock_{12};
  bool clockStarted_ = false;
  std::u16string base_;
  std::u16string flashVars_;
  std::optional<uint32_t> background_;
  ScaleMode scale_ = ScaleMode::ShowAll;
  int32_t align_ = 0;
  bool transparent_ = false;
  std::map<std::u16string, ExternalCallback> callbacks_;
  std::vector<std::optional<std::u16string>> pendingReturns_;  // one slot per waiting call
  std::function<void(std::u16string_view)> traceOutput_;
};

}  // namespace parlo::player

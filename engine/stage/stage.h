// The stage of one player: the levels and their display trees, the timelines of every clip, the
// action queue, and the heap they live in. It plays; a ScriptHost runs what the timelines queue.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stage/display_object.h"
#include "engine/stage/heap.h"
#include "engine/stage/script_host.h"
#include "engine/swf/movie.h"

namespace parlo::stage {

// Bounds that keep any movie's time and memory per frame finite.
inline constexpr int kMaxNesting = 64;                   // clips inside clips
inline constexpr size_t kMaxInstancesPerFrame = 100000;  // instances one frame may make
inline constexpr size_t kMaxActionsPerDrain = 1000000;   // actions one drain may run

class Stage : public RootSource {
 public:
  Stage();
  ~Stage() override;
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The host that runs queued actions; nullptr gives the null host. The stage does not own it.
  void SetScriptHost(ScriptHost* host);
  ScriptHost& Host() const { return *host_; }
  // Where the warnings go that the original player wrote to its trace log ("Failed to place
  // object at depth 1."); none by default.
  void SetWarningOutput(std::function<void(std::string_view)> output) { warnings_ = std::move(output); }
  Heap& GetHeap() { return heap_; }
  const Heap& GetHeap() const { return heap_; }

  // A new root for `movie` at `level`; what was there is unloaded. Frame 0 runs on the next RunFrame.
  MovieClip* LoadLevel(int level, std::shared_ptr<const swf::Movie> movie);
  bool UnloadLevel(int level);
  // The clip plays `movie`'s main timeline from now on, as its root (nullptr: a timeline of one
  // empty frame): what it showed unloads, and its frame 0 runs on the next RunFrame. Its name,
  // depth and transform stay.
  void LoadIntoClip(MovieClip& clip, std::shared_ptr<const swf::Movie> movie);
  MovieClip* Level(int level) const;
  const std::map<int, MovieClip*>& Levels() const { return levels_; }

  // One frame: roots not yet started enter frame 0; with `advance` every playing clip moves on one
  // frame (clips placed meanwhile run their first frame as they are placed); then the queued
  // actions run. True when a playhead moved or an action ran.
  bool RunFrame(bool advance);

  // Timeline control, 0-based frames. Jumps keep the play state; the host's and the context menu's
  // steps stop the clip as every player's menu does. The target frame's actions are queued.
  bool GotoFrame(MovieClip& clip, size_t frame);
  bool GotoLabel(MovieClip& clip, std::u16string_view label);
  void Play(MovieClip& clip) { clip.playing_ = true; }
  void Stop(MovieClip& clip) { clip.playing_ = false; }
  bool NextFrame(MovieClip& clip);
  bool PrevFrame(MovieClip& clip);

  ActionQueue& Actions() { return queue_; }
  // Runs the queued actions in priority order until none is left; the host may queue more.
  size_t DrainActions();

  // Places an instance of `characterId` of `movie` at `depth` of `parent`, as a script does;
  // nothing for an unknown or non-displayable character or past the bounds above. The script
  // constructs it (its class and initialize and construct events are not queued).
  DisplayObject* PlaceByScript(Container& parent, uint16_t characterId, int32_t depth, std::u16string name);
  // Takes an object out of the tree; the heap frees it once nothing refers to it.
  void Remove(DisplayObject& object);

  // The mouse on the stage (twips): buttons change state and queue their condition actions,
  // which run before this returns. True when a button changed state.
  bool MouseInput(InputEvent::Kind kind, double stageX, double stageY);
  const DisplayObject* MouseOver() const { return over_; }

  // Shows the instances of the records of the button's current state.
  void ShowButtonState(Button& button);

  // Collects at a safe point: no script may be running.
  size_t CollectGarbage() { return heap_.Collect(); }
  void TraceRoots(Tracer& t) const override;

  // Problems met while playing (bounds reached, characters missing), each once.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  struct Pending;
  void RunClip(MovieClip& clip, bool advance);
  static void CollectClips(Container& c, std::vector<MovieClip*>& out);
  bool Jump(MovieClip& clip, size_t target);
  void Replay(MovieClip& clip, size_t from, size_t to);
  void RunTags(MovieClip& clip, size_t frame, std::map<int32_t, Pending>* pending);
  void ApplyPending(MovieClip& clip, int32_t depth, Pending& p);
  void FailedPlace(int32_t depth);
  // Puts a made instance into its parent and starts it: a clip's first frame, a button's state.
  void Placed(Container& parent, DisplayObject& made);
  bool ButtonTransition(DisplayObject* target, uint16_t condition, Button::State state);
  DisplayObject* Instantiate(Container& parent, const std::shared_ptr<const swf::Movie>& movie, uint16_t id,
                             int32_t depth, size_t frame);
  void Apply(DisplayObject& object, const swf::PlaceRecord& record, bool fresh);
  void Unload(DisplayObject& object);
  void Problem(std::string text);

  Heap heap_;
  NullScriptHost nullHost_;
  ScriptHost* host_ = &nullHost_;
  std::map<int, MovieClip*> levels_;
  ActionQueue queue_;
  uint64_t serial_ = 0;
  uint64_t unnamed_ = 0;  // default instance names given
  uint64_t pass_ = 0;
  size_t instancesThisFrame_ = 0;
  DisplayObject* over_ = nullptr;     // the mouse target under the pointer
  DisplayObject* pressed_ = nullptr;  // the target the button went down on
  std::vector<std::string> problems_;
  std::function<void(std::string_view)> warnings_;
};

}  // namespace parlo::stage

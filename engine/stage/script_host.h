// What the stage asks of a script engine, and the queue of actions it hands over. The stage
// plays timelines and queues actions; the host runs them when the stage drains the queue, in
// priority order: init actions, then initialisation, then construction, then frame actions and
// events, each in the order queued.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "engine/stage/display_object.h"
#include "engine/stage/heap.h"
#include "engine/stage/input_event.h"

namespace parlo::stage {

// Clip event flags as PlaceObject's clip actions store them (the low byte first).
inline constexpr uint32_t kClipEventLoad = 0x01, kClipEventEnterFrame = 0x02, kClipEventUnload = 0x04;
// The mouse's events on a button or a clip that wants the mouse.
inline constexpr uint32_t kClipEventPress = 0x400, kClipEventRelease = 0x800,
                          kClipEventReleaseOutside = 0x1000, kClipEventRollOver = 0x2000,
                          kClipEventRollOut = 0x4000, kClipEventDragOver = 0x8000,
                          kClipEventDragOut = 0x10000;
inline constexpr uint32_t kClipEventsOfTheMouse = kClipEventPress | kClipEventRelease |
                                                  kClipEventReleaseOutside | kClipEventRollOver |
                                                  kClipEventRollOut | kClipEventDragOver | kClipEventDragOut;

struct QueuedAction {
  enum class Kind {
    InitAction,   // DoInitAction of `spriteId`, once per movie
    Initialize,   // a new MovieClip instance: its class and onClipEvent(initialize) handlers
    Construct,    // a new MovieClip instance: onClipEvent(construct) handlers, its constructor
    Frame,        // a DoAction of the frame the clip entered
    ButtonEvent,  // a button's condition actions (`event` holds the condition that fired)
    ClipEvent,    // a clip event of `clip` (`event`: one of the kClipEvent flags above)
    MouseEvent    // the mouse's event on `object`, a button or a clip (`event`: one of its flags)
  };
  Kind kind = Kind::Frame;
  MovieClip* clip = nullptr;  // where the actions run (for buttons: the button's parent clip)
  std::shared_ptr<const swf::Movie> movie;
  std::span<const uint8_t> actions;  // inside movie->body; empty for Construct
  uint16_t spriteId = 0;
  uint32_t event = 0;
  DisplayObject* object = nullptr;  // MouseEvent's button or clip
};

class ActionQueue {
 public:
  void Push(QueuedAction a) { lanes_[Lane(a.kind)].push_back(std::move(a)); }
  bool Pop(QueuedAction& out);
  bool Empty() const;
  size_t Size() const;
  void Trace(Tracer& t) const;

 private:
  static size_t Lane(QueuedAction::Kind k);
  std::deque<QueuedAction> lanes_[4];
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // A movie now occupies `level` (a fresh root; a previous movie there is gone).
  virtual void LevelLoaded(int /*level*/, MovieClip& /*root*/) {}
  virtual void LevelUnloaded(int /*level*/) {}
  // The clip's playhead entered `frame`, by playing or by a jump; its frame actions are queued.
  virtual void FrameEntered(MovieClip& /*clip*/, size_t /*frame*/) {}
  // Runs one queued action. The host may call back into the stage (gotos, placing clips).
  virtual void Run(const QueuedAction& /*action*/) {}
  // The queue ran empty after running actions: the host brings up to date what they changed
  // (text fields show their variables).
  virtual void ActionsDrained() {}
  // Intervals and timeouts due at `nowMs`, once a frame.
  virtual void Timers(double /*nowMs*/) {}
  // Input reaches the stage's buttons first, then the host (listeners); true when the stage
  // may look different afterwards.
  virtual bool Input(const InputEvent&) { return false; }
  // The host's own roots: globals, timers, callbacks.
  virtual void TraceRoots(Tracer&) const {}
};

// The host of movies whose scripts do not run (ActionScript 3 movies): timelines still play.
class NullScriptHost final : public ScriptHost {};

}  // namespace parlo::stage

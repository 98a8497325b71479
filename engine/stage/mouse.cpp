// The stage's part of mouse input: which button is under the pointer, its state, and the
// condition actions its transitions fire.
#include "engine/stage/geometry.h"
#include "engine/stage/stage.h"

namespace parlo::stage {
namespace {

// DefineButton2 condition bits, as stored (the low byte first).
constexpr uint16_t kIdleToOverUp = 0x0001, kOverUpToIdle = 0x0002, kOverUpToOverDown = 0x0004;
constexpr uint16_t kOverDownToOverUp = 0x0008, kOverDownToOutDown = 0x0010, kOutDownToOverDown = 0x0020;
constexpr uint16_t kOutDownToIdle = 0x0040;

// The walk starts at the parent, so the object itself is never the answer. Containers that are not
// clips are passed over, and null means no clip lies above.
MovieClip* ClipOf(DisplayObject& o) {
  for (Container* p = o.Parent(); p; p = p->Parent())
    if (MovieClip* clip = p->AsClip()) return clip;
  return nullptr;
}

// The clip event a button's transition is to scripts.
uint32_t MouseEventOf(uint16_t condition) {
  switch (condition) {
    case kIdleToOverUp:
      return kClipEventRollOver;
    case kOverUpToIdle:
      return kClipEventRollOut;
    case kOverUpToOverDown:
      return kClipEventPress;
    case kOverDownToOverUp:
      return kClipEventRelease;
    case kOverDownToOutDown:
      return kClipEventDragOut;
    case kOutDownToOverDown:
      return kClipEventDragOver;
    // Takes kOutDownToIdle, and with it any value not listed above.
    default:
      return kClipEventReleaseOutside;
  }
}

}  // namespace

// Queues what the transition fires; true only when a button's state differs from before. A null
// target is accepted, so the caller can pass what is under the pointer even when that is nothing.
bool Stage::ButtonTransition(DisplayObject* target, uint16_t condition, Button::State state) {
  if (!target) return false;
  if (MovieClip* clip = target->AsClip()) {  // a clip that wants the mouse has no states to show
    queue_.Push(
        {QueuedAction::Kind::MouseEvent, clip, clip->MoviePtr(), {}, 0, MouseEventOf(condition), clip});
    return false;
  }
  if (target->Kind() != ObjectKind::Button) return false;
  auto* button = static_cast<Button*>(target);
  bool changed = button->state != state;
  button->state = state;
  if (changed) ShowButtonState(*button);
  const swf::ButtonDefinition* def = button->Definition();
  MovieClip* clip = ClipOf(*button);
  if (def && clip)
    for (const swf::ButtonAction& a : def->actions)
      if (a.conditions & condition)
        queue_.Push({QueuedAction::Kind::ButtonEvent, clip, button->MoviePtr(), a.actions, 0, condition});
  // Pushed after the condition actions and into the same lane, so scripts see the mouse event once
  // those have run.
  if (clip)
    queue_.Push(
        {QueuedAction::Kind::MouseEvent, clip, button->MoviePtr(), {}, 0, MouseEventOf(condition), button});
  return changed;
}

bool Stage::MouseInput(InputEvent::Kind kind, double stageX, double stageY) {
  DisplayObject* target = MouseTarget(*this, stageX, stageY);
  bool changed = false;
  using K = InputEvent::Kind;
  if (target != over_) {
    // While something is held, only it gets transitions. Press A, slide to B and release there: A
    // gets kOverDownToOutDown, then kOutDownToIdle, and B gets neither a roll over nor a release.
    if (pressed_) {
      if (over_ == pressed_)
        changed = ButtonTransition(pressed_, kOverDownToOutDown, Button::State::Over) || changed;
      if (target == pressed_)
        changed = ButtonTransition(pressed_, kOutDownToOverDown, Button::State::Down) || changed;
    } else {
      changed = ButtonTransition(over_, kOverUpToIdle, Button::State::Up) || changed;
      // The call stands left of || so that it still runs when the roll out has already set
      // `changed`.
      changed = ButtonTransition(target, kIdleToOverUp, Button::State::Over) || changed;
    }
    // Updated before the kind is looked at, so a MouseDown at a new place first rolls over its
    // target, then presses it.
    over_ = target;
  }
  if (kind == K::MouseDown && over_) {
    pressed_ = over_;
    changed = ButtonTransition(pressed_, kOverUpToOverDown, Button::State::Down) || changed;
  } else if (kind == K::MouseUp && pressed_) {
    if (over_ == pressed_)
      changed = ButtonTransition(pressed_, kOverDownToOverUp, Button::State::Over) || changed;
    else
      changed = ButtonTransition(pressed_, kOutDownToIdle, Button::State::Up) || changed;
    pressed_ = nullptr;
  }
  // Comes last because actions may call back into the stage, which by now has its new over_ and
  // pressed_. The answer covers button states only, not what the actions changed.
  DrainActions();
  return changed;
}

}  // namespace parlo::stage

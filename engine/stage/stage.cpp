#include "engine/stage/stage.h"

#include <algorithm>
#include <optional>

#include "support/byte_reader.h"

namespace parlo::stage {

// What a run of frames leaves at one depth: the last PlaceObject that made an instance there
// (with the moves after it merged in), or moves only, for the instance already there.
struct Stage::Pending {
  swf::PlaceRecord record;
  size_t frame = 0;    // the frame of the PlaceObject that made the instance
  bool fresh = false;  // a new instance, not only a move
  size_t tag = 0;      // that PlaceObject's index in the timeline's tags
};

namespace {

void Merge(swf::PlaceRecord& into, const swf::PlaceRecord& move) {
  if (move.characterId) into.characterId = move.characterId;
  if (move.matrix) into.matrix = move.matrix;
  if (move.colorTransform) into.colorTransform = move.colorTransform;
  if (move.ratio) into.ratio = move.ratio;
  if (move.name) into.name = move.name;
  if (move.clipDepth) into.clipDepth = move.clipDepth;
  if (move.filters) into.filters = move.filters;
  if (move.blendMode) into.blendMode = move.blendMode;
  if (move.cacheAsBitmap) into.cacheAsBitmap = move.cacheAsBitmap;
  if (move.visible) into.visible = move.visible;
  if (move.backgroundColor) into.backgroundColor = move.backgroundColor;
  if (!move.clipActions.empty()) {
    into.clipActions = move.clipActions;
    into.allEventFlags = move.allEventFlags;
  }
}

bool IsPlace(uint16_t code) {
  return code == swf::tag::kPlaceObject || code == swf::tag::kPlaceObject2 || code == swf::tag::kPlaceObject3;
}
bool IsRemove(uint16_t code) { return code == swf::tag::kRemoveObject || code == swf::tag::kRemoveObject2; }

int Nesting(const DisplayObject& o) {
  int n = 0;
  for (const Container* p = o.Parent(); p; p = p->Parent()) ++n;
  return n;
}

}  // namespace

Stage::Stage() { heap_.AddRoots(this); }

Stage::~Stage() { heap_.RemoveRoots(this); }

void Stage::SetScriptHost(ScriptHost* host) { host_ = host ? host : &nullHost_; }

void Stage::Problem(std::string text) {
  if (std::find(problems_.begin(), problems_.end(), text) == problems_.end())
    problems_.push_back(std::move(text));
}

void Stage::TraceRoots(Tracer& t) const {
  for (const auto& [level, root] : levels_) t.Mark(root);
  queue_.Trace(t);
  t.Mark(over_);
  t.Mark(pressed_);
  host_->TraceRoots(t);
}

MovieClip* Stage::LoadLevel(int level, std::shared_ptr<const swf::Movie> movie) {
  if (!movie) return nullptr;
  UnloadLevel(level);
  const swf::Movie& m = *movie;
  auto* root = heap_.Make<MovieClip>(std::move(movie), uint16_t(0), m);
  root->level_ = level;
  root->serial = ++serial_;
  levels_[level] = root;
  host_->LevelLoaded(level, *root);
  return root;
}

bool Stage::UnloadLevel(int level) {
  auto it = levels_.find(level);
  if (it == levels_.end()) return false;
  Unload(*it->second);
  levels_.erase(it);
  host_->LevelUnloaded(level);
  return true;
}

void Stage::LoadIntoClip(MovieClip& clip, std::shared_ptr<const swf::Movie> movie) {
  static const swf::TimelineData kEmpty{{}, {swf::Frame{}}, {}, false};
  if (clip.IsRoot()) return;
  std::vector<int32_t> depths;
  for (const auto& [depth, child] : clip.Children()) depths.push_back(depth);
  for (int32_t depth : depths)
    if (DisplayObject* gone = clip.RemoveAt(depth)) Unload(*gone);
  clip.timeline_ = movie ? movie.get() : &kEmpty;
  if (movie) clip.movie_ = std::move(movie);
  clip.characterId_ = 0;
  clip.entered_ = false;
  clip.currentFrame_ = 0;
  clip.playing_ = true;
  clip.initActionsRun_.clear();
}

MovieClip* Stage::Level(int level) const {
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : it->second;
}

void Stage::Unload(DisplayObject& object) {
  // Children unload before their parent.
  if (Container* c = object.AsContainer())
    for (const auto& [depth, child] : c->Children()) Unload(*child);
  if (MovieClip* clip = object.AsClip(); clip && !clip->unloaded) {
    // Its unload handler is the one action of an unloaded clip that still runs.
    if (clip->entered_)
      queue_.Push({QueuedAction::Kind::ClipEvent, clip, clip->MoviePtr(), {}, 0, kClipEventUnload});
    clip->unloaded = true;
  }
}

void Stage::Remove(DisplayObject& object) {
  if (Container* parent = object.Parent(); parent && parent->ChildAt(object.depth) == &object) {
    parent->RemoveAt(object.depth);
  }
  Unload(object);
}

bool Stage::RunFrame(bool advance) {
  ++pass_;
  instancesThisFrame_ = 0;
  bool changed = false;
  // Level by level, every clip runs its frame, the latest made first (so a child before its
  // parent); what a frame removes before its turn does not run.
  std::vector<int> numbers;
  for (const auto& [n, root] : levels_) numbers.push_back(n);
  std::vector<MovieClip*> clips;
  for (int n : numbers) {
    MovieClip* root = Level(n);
    if (!root) continue;
    clips.clear();
    CollectClips(*root, clips);
    std::sort(clips.begin(), clips.end(), [](auto* a, auto* b) { return a->serial > b->serial; });
    for (MovieClip* c : clips) {
      if (c->ranInPass_ == pass_ || c->unloaded) continue;
      size_t before = c->currentFrame_;
      bool wasEntered = c->entered_;
      RunClip(*c, advance);
      changed = changed || !wasEntered || c->currentFrame_ != before;
    }
  }
  changed = DrainActions() > 0 || changed;
  return changed;
}

void Stage::CollectClips(Container& c, std::vector<MovieClip*>& out) {
  if (MovieClip* clip = c.AsClip()) out.push_back(clip);
  for (const auto& [depth, child] : c.Children())
    if (Container* inner = child->AsContainer()) CollectClips(*inner, out);
}

void Stage::RunClip(MovieClip& clip, bool advance) {
  clip.ranInPass_ = pass_;
  if (!clip.entered_) {
    Jump(clip, 0);
  } else if (advance) {
    // Every frame after its first, before its playhead moves.
    queue_.Push({QueuedAction::Kind::ClipEvent, &clip, clip.MoviePtr(), {}, 0, kClipEventEnterFrame});
    if (clip.playing_) {
      if (clip.currentFrame_ + 1 < clip.FrameCount())
        Jump(clip, clip.currentFrame_ + 1);
      else if (clip.IsRoot() && !clip.looping)
        clip.playing_ = false;
      else if (clip.FrameCount() > 1)
        Jump(clip, 0);  // a loop is a jump back: the display list is rebuilt
    }
  }
}

bool Stage::GotoFrame(MovieClip& clip, size_t frame) {
  if (frame >= clip.FrameCount()) return false;
  Jump(clip, frame);
  return true;
}

bool Stage::GotoLabel(MovieClip& clip, std::u16string_view label) {
  // Labels match in any case (ASCII letters); of two that match, the earlier frame's wins.
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  auto same = [&](std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
  };
  std::optional<size_t> frame;
  for (const auto& [name, index] : clip.Timeline().labels)
    if (same(name, label) && (!frame || index < *frame)) frame = index;
  return frame && GotoFrame(clip, *frame);
}

bool Stage::NextFrame(MovieClip& clip) {
  clip.playing_ = false;
  if (clip.entered_ && clip.currentFrame_ + 1 >= clip.FrameCount()) return false;
  return GotoFrame(clip, clip.entered_ ? clip.currentFrame_ + 1 : 0);
}

bool Stage::PrevFrame(MovieClip& clip) {
  clip.playing_ = false;
  if (!clip.entered_ || clip.currentFrame_ == 0) return false;
  return GotoFrame(clip, clip.currentFrame_ - 1);
}

bool Stage::Jump(MovieClip& clip, size_t target) {
  if (clip.entered_ && target == clip.currentFrame_) return false;
  if (!clip.entered_) {
    clip.entered_ = true;
    Replay(clip, 0, target);
  } else if (target < clip.currentFrame_) {
    // Back: what the timeline placed after the target frame goes; what it placed up to then stays
    // (keeping its identity and what scripts did to it) and is brought to the target frame's state.
    std::vector<int32_t> later;
    for (const auto& [depth, child] : clip.Children())
      if (!child->placedByScript && child->placeFrame > target) later.push_back(depth);
    for (int32_t depth : later)
      if (DisplayObject* gone = clip.RemoveAt(depth)) Unload(*gone);
    Replay(clip, 0, target);
  } else {
    Replay(clip, clip.currentFrame_ + 1, target);
  }
  clip.currentFrame_ = target;
  host_->FrameEntered(clip, target);
  return true;
}

void Stage::Replay(MovieClip& clip, size_t from, size_t to) {
  // The frames before the target are merged per depth, so that nothing is made only to be
  // removed again; the target frame's tags then apply in their order, its actions queued as met.
  std::map<int32_t, Pending> pending;
  for (size_t f = from; f < to; ++f) RunTags(clip, f, &pending);
  // What the target frame removes is not made first.
  if (to < clip.Timeline().frames.size()) {
    const swf::Frame& target = clip.Timeline().frames[to];
    for (size_t i = target.firstTag; i < target.firstTag + target.tagCount; ++i) {
      const swf::TagRecord& t = clip.Timeline().tags[i];
      if (!IsRemove(t.code)) continue;
      if (auto depth = swf::ReadRemoveDepth(t.code, clip.Movie().TagBody(t));
          depth && pending.count(*depth) && pending[*depth].tag < i)
        pending.erase(*depth);
    }
  }
  // They are made in the order of their PlaceObject tags, as playing through would make them.
  std::vector<std::pair<const int32_t, Pending>*> order;
  for (auto& entry : pending) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(),
                   [](auto* a, auto* b) { return a->second.tag < b->second.tag; });
  for (auto* entry : order) ApplyPending(clip, entry->first, entry->second);
  RunTags(clip, to, nullptr);
}

void Stage::RunTags(MovieClip& clip, size_t f, std::map<int32_t, Pending>* pending) {
  const swf::TimelineData& timeline = clip.Timeline();
  const swf::Movie& movie = clip.Movie();
  if (f >= timeline.frames.size()) return;
  const swf::Frame& frame = timeline.frames[f];
  for (size_t i = frame.firstTag; i < frame.firstTag + frame.tagCount; ++i) {
    const swf::TagRecord& t = timeline.tags[i];
    if (IsPlace(t.code)) {
      swf::PlaceRecord rec;
      std::string error;
      if (!swf::ReadPlaceObject(t.code, movie.TagBody(t), movie.version, rec, error)) {
        Problem(error + " (body offset " + std::to_string(t.offset) + ")");
        continue;
      }
      if (rec.clipActionsCutShort)
        Problem("PlaceObject clip actions cut short (body offset " + std::to_string(t.offset) + ")");
      bool fresh = !rec.move || rec.version == 1;
      int32_t depth = rec.depth;
      if (!pending) {
        Pending p{std::move(rec), f, fresh, i};
        ApplyPending(clip, depth, p);
        continue;
      }
      auto it = pending->find(depth);
      if (it == pending->end())
        (*pending)[depth] = Pending{std::move(rec), f, fresh, i};
      else if (!fresh)
        Merge(it->second.record, rec);
      else
        FailedPlace(depth);  // the depth is taken by what an earlier frame placed
    } else if (IsRemove(t.code)) {
      auto depth = swf::ReadRemoveDepth(t.code, movie.TagBody(t));
      if (!depth) continue;
      if (pending) pending->erase(*depth);
      DisplayObject* there = clip.ChildAt(*depth);
      // What a later PlaceObject made (a jump back kept it) is not what this tag removes.
      bool earlier = there && (there->placeTag == SIZE_MAX || there->placeTag < i);
      if (there && !there->placedByScript && earlier) {
        clip.RemoveAt(*depth);
        Unload(*there);
      }
    } else if (t.code == swf::tag::kDoAction && !pending) {
      queue_.Push({QueuedAction::Kind::Frame, &clip, clip.MoviePtr(), movie.TagBody(t), 0, 0});
    } else if (t.code == swf::tag::kDoInitAction && clip.PlaysMovie()) {
      ByteReader r(movie.TagBody(t));
      uint16_t sprite = r.U16();
      if (r.Ok() && clip.initActionsRun_.insert(sprite).second)
        queue_.Push({QueuedAction::Kind::InitAction, &clip, clip.MoviePtr(), r.Rest(), sprite, 0});
    }
  }
}

void Stage::FailedPlace(int32_t depth) {
  if (warnings_) warnings_("Failed to place object at depth " + std::to_string(depth) + ".");
}

void Stage::ApplyPending(MovieClip& clip, int32_t depth, Pending& p) {
  DisplayObject* there = clip.ChildAt(depth);
  if (p.fresh && there) {
    // A taken depth refuses a new instance, unless a jump back meets the very instance that
    // PlaceObject made: that one stays, with what scripts did to it.
    if (!there->placedByScript && p.record.characterId == there->CharacterId() && there->placeTag == p.tag)
      Apply(*there, p.record, false);
    else
      FailedPlace(depth);
    return;
  }
  if (there && !p.fresh && (!p.record.characterId || *p.record.characterId == there->CharacterId())) {
    if (!there->placedByScript) Apply(*there, p.record, false);
    return;
  }
  if (there && there->placedByScript) return;  // the timeline leaves a script's clip alone
  if (!p.record.characterId) return;           // a move with nothing to move
  DisplayObject* made = Instantiate(clip, clip.MoviePtr(), *p.record.characterId, depth, p.frame);
  if (!made) return;
  if (there && !p.fresh) {  // a move that changes the character keeps the old instance's fields
    made->matrix = there->matrix;
    made->colorTransform = there->colorTransform;
    made->name = there->name;
    made->clipDepth = there->clipDepth;
    made->ratio = there->ratio;
    made->placeFrame = there->placeFrame;
    made->placeTag = there->placeTag;
  } else {
    made->placeTag = p.tag;
  }
  Apply(*made, p.record, true);
  if (MovieClip* c = made->AsClip()) {
    c->clipActions = p.record.clipActions;
    c->clipEventFlags = p.record.allEventFlags;
    if (c->clipEventFlags & kClipEventsOfTheMouse) c->wantsMouse = true;
  }
  Placed(clip, *made);
}

void Stage::Placed(Container& parent, DisplayObject& made) {
  // The timeline's unnamed instances are named "instanceN", N counting those so named; shapes
  // and static texts are never named, and a script's instance has the name it was given.
  if (made.name.empty() && !made.placedByScript && made.Kind() != ObjectKind::Shape &&
      made.Kind() != ObjectKind::StaticText) {
    std::string number = std::to_string(++unnamed_);
    made.name = u"instance" + std::u16string(number.begin(), number.end());
  }
  if (DisplayObject* old = parent.Insert(&made)) Unload(*old);
  if (MovieClip* c = made.AsClip()) {
    // A script constructs the clips it places itself, at once. The load event comes before
    // the first frame's actions, which the jump below queues.
    if (!made.placedByScript) {
      queue_.Push({QueuedAction::Kind::Initialize, c, c->MoviePtr(), {}, 0, 0});
      queue_.Push({QueuedAction::Kind::Construct, c, c->MoviePtr(), {}, 0, 0});
    }
    queue_.Push({QueuedAction::Kind::ClipEvent, c, c->MoviePtr(), {}, 0, kClipEventLoad});
    c->ranInPass_ = pass_;
    Jump(*c, 0);  // a clip runs its first frame as it is placed
  } else if (made.Kind() == ObjectKind::Button) {
    ShowButtonState(static_cast<Button&>(made));
  }
}

void Stage::ShowButtonState(Button& button) {
  const swf::ButtonDefinition* def = button.Definition();
  if (!def) return;
  uint8_t bit = button.state == Button::State::Up     ? swf::ButtonRecord::kUp
                : button.state == Button::State::Over ? swf::ButtonRecord::kOver
                                                      : swf::ButtonRecord::kDown;
  // Instances that the new state shows at the same depth stay; the rest go, the missing are made.
  std::map<int32_t, const swf::ButtonRecord*> shown;
  for (const swf::ButtonRecord& r : def->records)
    if (r.states & bit) shown[r.depth] = &r;
  std::vector<int32_t> gone;
  for (const auto& [depth, child] : button.Children()) {
    auto it = shown.find(depth);
    if (it == shown.end() || it->second->characterId != child->CharacterId()) gone.push_back(depth);
  }
  for (int32_t depth : gone)
    if (DisplayObject* old = button.RemoveAt(depth)) Unload(*old);
  for (const auto& [depth, r] : shown) {
    DisplayObject* child = button.ChildAt(depth);
    if (!child) {
      child = Instantiate(button, button.MoviePtr(), r->characterId, depth, 0);
      if (!child) continue;
      child->matrix = r->matrix;
      child->colorTransform = r->colorTransform;
      if (r->blendMode) child->blendMode = *r->blendMode;
      child->filters = r->filters;
      Placed(button, *child);
    }
  }
}

void Stage::Apply(DisplayObject& o, const swf::PlaceRecord& r, bool fresh) {
  bool scripted = o.transformedByScript && !fresh;
  if (r.matrix && !scripted) o.matrix = *r.matrix;
  if (r.colorTransform && !scripted) o.colorTransform = *r.colorTransform;
  if (r.ratio) o.ratio = *r.ratio;
  if (r.name && fresh) o.name = *r.name;
  if (r.clipDepth) o.clipDepth = *r.clipDepth;
  if (r.filters) o.filters = r.filters;
  if (r.blendMode) o.blendMode = *r.blendMode;
  if (r.cacheAsBitmap) o.cacheAsBitmap = *r.cacheAsBitmap;
  if (r.visible) o.visible = *r.visible;
  if (r.backgroundColor) o.opaqueBackground = r.backgroundColor;
}

DisplayObject* Stage::Instantiate(Container& parent, const std::shared_ptr<const swf::Movie>& movie,
                                  uint16_t id, int32_t depth, size_t frame) {
  const swf::Character* c = movie->FindCharacter(id);
  if (!c) {
    Problem("no character " + std::to_string(id) + " to place");
    return nullptr;
  }
  if (Nesting(parent) >= kMaxNesting) {
    Problem("clips nested deeper than " + std::to_string(kMaxNesting) + " are not placed");
    return nullptr;
  }
  if (++instancesThisFrame_ > kMaxInstancesPerFrame) {
    Problem("more than " + std::to_string(kMaxInstancesPerFrame) + " instances in one frame are not placed");
    return nullptr;
  }
  DisplayObject* o = nullptr;
  switch (c->Kind()) {
    case swf::CharacterKind::Sprite:
      o = heap_.Make<MovieClip>(movie, id, *c->As<swf::SpriteDefinition>());
      break;
    case swf::CharacterKind::Shape:
      o = heap_.Make<DisplayObject>(ObjectKind::Shape, movie, id);
      break;
    case swf::CharacterKind::MorphShape:
      o = heap_.Make<DisplayObject>(ObjectKind::MorphShape, movie, id);
      break;
    case swf::CharacterKind::Button:
      o = heap_.Make<Button>(ObjectKind::Button, movie, id);
      break;
    case swf::CharacterKind::StaticText:
      o = heap_.Make<DisplayObject>(ObjectKind::StaticText, movie, id);
      break;
    case swf::CharacterKind::EditText: {
      auto* e = heap_.Make<EditText>(ObjectKind::EditText, movie, id);
      e->field = text::Field(*c->As<swf::EditTextDefinition>(), *movie);
      o = e;
      break;
    }
    case swf::CharacterKind::Bitmap:
      o = heap_.Make<DisplayObject>(ObjectKind::Bitmap, movie, id);
      break;
    case swf::CharacterKind::Video:
      o = heap_.Make<DisplayObject>(ObjectKind::Video, movie, id);
      break;
    default:
      Problem("character " + std::to_string(id) + " cannot be placed");
      return nullptr;
  }
  o->depth = depth;
  o->placeFrame = frame;
  o->serial = ++serial_;
  return o;
}

DisplayObject* Stage::PlaceByScript(Container& parent, uint16_t characterId, int32_t depth,
                                    std::u16string name) {
  DisplayObject* made = Instantiate(parent, parent.MoviePtr(), characterId, depth, 0);
  if (!made) return nullptr;
  made->placedByScript = true;
  made->name = std::move(name);
  Placed(parent, *made);
  return made;
}

size_t Stage::DrainActions() {
  size_t ran = 0;
  QueuedAction a;
  while (queue_.Pop(a)) {
    bool unloadEvent = a.kind == QueuedAction::Kind::ClipEvent && a.event == kClipEventUnload;
    if (a.clip && a.clip->unloaded && !unloadEvent) continue;
    if (++ran > kMaxActionsPerDrain) {
      Problem("more than " + std::to_string(kMaxActionsPerDrain) +
              " actions in one frame; the rest are dropped");
      while (queue_.Pop(a)) {
      }
      break;
    }
    host_->Run(a);
  }
  if (ran) host_->ActionsDrained();
  return ran;
}

}  // namespace parlo::stage

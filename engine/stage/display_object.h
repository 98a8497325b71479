// The display tree: a root MovieClip per level, and below it the instances the timelines and
// scripts place. Every object is a heap cell, so a script may keep one that left the tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/stage/drawing.h"
#include "engine/stage/heap.h"
#include "engine/swf/movie.h"
#include "engine/swf/place_object.h"
#include "engine/text/field.h"

namespace parlo::stage {

enum class ObjectKind { MovieClip, Shape, MorphShape, Button, StaticText, EditText, Bitmap, Video };
const char* KindName(ObjectKind kind);

class Container;
class MovieClip;
class DisplayObject;

// Makes `mask` (or nothing) the mask of `object`, releasing both from their former pairings.
void SetMask(DisplayObject& object, DisplayObject* mask);

class DisplayObject : public Cell {
 public:
  DisplayObject(ObjectKind kind, std::shared_ptr<const swf::Movie> movie, uint16_t characterId)
      : kind_(kind), movie_(std::move(movie)), characterId_(characterId) {}

  ObjectKind Kind() const { return kind_; }
  const swf::Movie& Movie() const { return *movie_; }
  const std::shared_ptr<const swf::Movie>& MoviePtr() const { return movie_; }
  uint16_t CharacterId() const { return characterId_; }
  const swf::Character* Character() const { return movie_->FindCharacter(characterId_); }
  Container* Parent() const { return parent_; }
  // The container it was last taken out of while it is out of the tree (a script may still ask
  // for its path), else nullptr.
  Container* FormerParent() const { return formerParent_; }
  virtual Container* AsContainer() { return nullptr; }
  virtual const Container* AsContainer() const { return nullptr; }
  MovieClip* AsClip();
  const MovieClip* AsClip() const;

  // What PlaceObject sets and scripts change.
  int32_t depth = 0;
  std::u16string name;
  swf::Matrix matrix;
  swf::ColorTransform colorTransform;
  uint16_t clipDepth = 0;  // masks the siblings above it up to this depth
  uint16_t ratio = 0;
  bool visible = true;
  // The scale and rotation a script last gave: they keep signs and angles that a matrix cannot
  // tell apart, and hold while the matrix is still the one they made.
  struct ScriptScale {
    double xscale = 100, yscale = 100, rotation = 0, skew = 0;  // percent, degrees, radians
    swf::Matrix made;
  };
  std::optional<ScriptScale> scriptScale;
  // Kept for the renderer.
  uint8_t blendMode = 0;
  std::optional<std::vector<uint8_t>> filters;
  bool cacheAsBitmap = false;
  std::optional<swf::Rgba> opaqueBackground;
  // scrollRect: the part of its own space the object shows, moved to its origin (twips).
  std::optional<swf::Rect> scrollRect;
  // setMask: the object whose coverage shows this one, and for a mask the object it shows (a mask
  // is not drawn itself). Both ends are set and cleared together, by SetMask.
  DisplayObject* mask = nullptr;
  DisplayObject* masking = nullptr;

  // Timeline bookkeeping: who made it, in which frame of its parent, and whether a script has
  // taken over its transform (then the timeline no longer moves it).
  bool placedByScript = false;
  bool transformedByScript = false;
  size_t placeFrame = 0;
  size_t placeTag = SIZE_MAX;  // the PlaceObject (index into the timeline's tags) that made it
  uint64_t serial = 0;         // instantiation order; later instances run their frames first
  // The script engine's object for this instance, made when a script first sees it; traced so the
  // two live and die together.
  Cell* scriptObject = nullptr;

  void Trace(Tracer& t) const override;

 private:
  friend class Container;
  friend class Stage;  // loads another movie into a clip
  ObjectKind kind_;
  std::shared_ptr<const swf::Movie> movie_;
  uint16_t characterId_;
  Container* parent_ = nullptr;
  Container* formerParent_ = nullptr;
};

class Container : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  Container* AsContainer() override { return this; }
  const Container* AsContainer() const override { return this; }

  const std::map<int32_t, DisplayObject*>& Children() const { return children_; }
  DisplayObject* ChildAt(int32_t depth) const;
  // Puts `child` at its depth; what was there leaves the tree and is answered.
  DisplayObject* Insert(DisplayObject* child);
  DisplayObject* RemoveAt(int32_t depth);
  void Trace(Tracer& t) const override;

 private:
  std::map<int32_t, DisplayObject*> children_;
};

class MovieClip : public Container {
 public:
  // A root clip (level >= 0) plays the movie's main timeline; a sprite instance its definition's.
  MovieClip(std::shared_ptr<const swf::Movie> movie, uint16_t characterId, const swf::TimelineData& timeline)
      : Container(ObjectKind::MovieClip, std::move(movie), characterId), timeline_(&timeline) {}

  const swf::TimelineData& Timeline() const { return *timeline_; }
  size_t FrameCount() const { return timeline_->frames.size(); }
  size_t CurrentFrame() const { return currentFrame_; }  // 0-based
  bool Playing() const { return playing_; }
  bool Entered() const { return entered_; }  // its first frame has run
  bool IsRoot() const { return level_ >= 0; }
  // A level's root, or a clip a movie was loaded into: it plays a movie's main timeline.
  bool PlaysMovie() const { return timeline_ == static_cast<const swf::TimelineData*>(&Movie()); }
  int Level() const { return level_; }
  // Only root clips stop at their last frame when not looping (the host's switch).
  bool looping = true;
  // Clip actions from its PlaceObject, for the script engine.
  std::vector<swf::ClipActionRecord> clipActions;
  uint32_t clipEventFlags = 0;
  bool unloaded = false;  // left the tree; its queued actions no longer run
  // The script engine sets this for clips with mouse handlers (onPress and its kin): they are
  // then mouse targets like buttons.
  bool wantsMouse = false;
  // What its drawing methods drew, under its children; made on the first of them.
  std::unique_ptr<Drawing> drawing;
  // _lockroot: _root inside it names this clip.
  bool lockroot = false;

 private:
  friend class Stage;
  const swf::TimelineData* timeline_;
  size_t currentFrame_ = 0;
  bool playing_ = true;
  bool entered_ = false;
  int level_ = -1;
  uint64_t ranInPass_ = 0;
  std::set<uint16_t> initActionsRun_;  // root clips: sprites whose init actions ran
};

// A button's children are the instances of the records of its current state (the stage keeps
// them in step); its hit area is the hit-state records of its definition.
class Button : public Container {
 public:
  enum class State { Up, Over, Down };
  using Container::Container;
  State state = State::Up;
  const swf::ButtonDefinition* Definition() const {
    return Character() ? Character()->As<swf::ButtonDefinition>() : nullptr;
  }
};

// An edit text: its DefineEditText's field, or one a script made (character id 0).
class EditText : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  text::Field field;
  // The variable the field shows was last seen with this text (the script engine keeps the two
  // in step once a frame).
  std::u16string boundText;
  bool focused = false;
  size_t caret = 0, selectionBegin = 0, selectionEnd = 0;
  std::optional<uint32_t> tabIndex;
};

}  // namespace parlo::stage

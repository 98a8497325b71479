/*
 * Keeps the links of the display tree in step: parent and child, object and mask, and the pointers
 * the heap traces. A container files each child under its depth, so putting one in first empties
 * that depth and hands back what was there. An object taken out remembers its former parent, and
 * tracing marks that one too.
 */
#include "engine/stage/display_object.h"

namespace parlo::stage {

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::MovieClip:
      return "MovieClip";
    case ObjectKind::Shape:
      return "Shape";
    case ObjectKind::MorphShape:
      return "MorphShape";
    case ObjectKind::Button:
      return "Button";
    case ObjectKind::StaticText:
      return "StaticText";
    case ObjectKind::EditText:
      return "EditText";
    case ObjectKind::Bitmap:
      return "Bitmap";
    case ObjectKind::Video:
      return "Video";
  }
  return "?";
}

MovieClip* DisplayObject::AsClip() {
  return kind_ == ObjectKind::MovieClip ? static_cast<MovieClip*>(this) : nullptr;
}
const MovieClip* DisplayObject::AsClip() const {
  return kind_ == ObjectKind::MovieClip ? static_cast<const MovieClip*>(this) : nullptr;
}

void DisplayObject::Trace(Tracer& t) const {
  t.Mark(parent_);
  t.Mark(formerParent_);
  t.Mark(scriptObject);
  t.Mark(mask);
  t.Mark(masking);
}

// Pairings are one to one, so old links on both sides are undone first: if M masks A and is then
// given to B, A ends with no mask. Passing null or the object itself only clears.
void SetMask(DisplayObject& object, DisplayObject* mask) {
  if (object.mask) object.mask->masking = nullptr;
  object.mask = nullptr;
  if (!mask || mask == &object) return;
  if (mask->masking) mask->masking->mask = nullptr;
  mask->masking = &object;
  object.mask = mask;
}

DisplayObject* Container::ChildAt(int32_t depth) const {
  auto it = children_.find(depth);
  return it == children_.end() ? nullptr : it->second;
}

DisplayObject* Container::Insert(DisplayObject* child) {
  DisplayObject* old = RemoveAt(child->depth);
  // The old parent is searched by the child's present depth, so that must still be the key it was
  // filed under there.
  if (child->parent_ && child->parent_ != this) child->parent_->RemoveAt(child->depth);
  child->parent_ = this;
  child->formerParent_ = nullptr;
  children_[child->depth] = child;
  return old;
}

DisplayObject* Container::RemoveAt(int32_t depth) {
  auto it = children_.find(depth);
  if (it == children_.end()) return nullptr;
  DisplayObject* old = it->second;
  children_.erase(it);
  old->formerParent_ = this;
  old->parent_ = nullptr;
  return old;
}

void Container::Trace(Tracer& t) const {
  DisplayObject::Trace(t);
  for (const auto& [depth, child] : children_) t.Mark(child);
}

}  // namespace parlo::stage

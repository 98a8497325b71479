/*
 * Turns mouse, key and character events into edits of a text field's caret, selection and text. A
 * mouse press looks for a field from the topmost level down and settles the focus; the other
 * events go to the field that m.focus names, and only if it accepts input. Positions count UTF-16
 * units, and they are held against the current text length before use, since the text can change
 * between events. Each edit sets the caret and selection first and notifies the field's listeners
 * last.
 */
#include "engine/avm1/text_input.h"

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/selection.h"
#include "engine/avm1/builtins/text_field.h"
#include "engine/stage/geometry.h"

namespace parlo::avm1 {

namespace {

// Windows virtual keys, as the hosts deliver them.
constexpr uint32_t kBackspace = 0x08, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kDelete = 0x2E;

// The topmost field that takes clicks under the stage point (twips), or nullptr.
stage::EditText* FieldAt(stage::DisplayObject& d, double x, double y) {
  // An invisible container hides its whole subtree from clicks, since its children are not
  // visited.
  if (!d.visible) return nullptr;
  if (stage::Container* c = d.AsContainer()) {
    // Walked backwards so that the child drawn last, on top, is asked first.
    const auto& children = c->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (stage::EditText* hit = FieldAt(*it->second, x, y)) return hit;
    return nullptr;
  }
  if (d.Kind() != stage::ObjectKind::EditText) return nullptr;
  auto& e = static_cast<stage::EditText&>(d);
  swf::Matrix inverse;
  // A field that is neither input nor selectable lets the click through to what lies beneath. One
  // that is only selectable does stop it. A matrix without an inverse has no local point to test,
  // so it counts as a miss.
  if ((!e.field.input && !e.field.selectable) || !stage::ToStage(e).Invert(inverse)) return nullptr;
  double lx = 0, ly = 0;
  inverse.Apply(x, y, lx, ly);
  const swf::Rect& b = e.field.bounds;
  // Left and top edges belong to the field, right and bottom do not: with xMin 0 and xMax 100, x =
  // 100 misses.
  return lx >= b.xMin && lx < b.xMax && ly >= b.yMin && ly < b.yMax ? &e : nullptr;
}

// Its callers make this their last step, with text and caret already final, because listeners are
// told from here and must find the finished state. The object goes along as the one argument of
// onChanged.
void Edited(Machine& m, stage::EditText& e) {
  Object* o = m.ClipObject(&e);
  TextFieldChanged(m, e);
  Value arg(o);
  BroadcastMessage(m, o, u"onChanged", std::span<const Value>(&arg, 1));
}

// Takes out the selection, if any; true when there was one.
bool DeleteSelection(stage::EditText& e) {
  // The selection may run backwards and may reach past a text that has since become shorter. Begin
  // 5 and end 2 in a text of 4 units remove units 2 and 3 and leave the caret at 2.
  size_t b = std::min(e.selectionBegin, e.selectionEnd), end = std::max(e.selectionBegin, e.selectionEnd);
  end = std::min(end, e.field.Text().size());
  if (b >= end) return false;
  e.field.Replace(b, end, u"");
  e.caret = e.selectionBegin = e.selectionEnd = b;
  return true;
}

bool Key(Machine& m, stage::EditText& e, uint32_t key) {
  size_t size = e.field.Text().size();
  e.caret = std::min(e.caret, size);
  switch (key) {
    case kBackspace:
      if (!DeleteSelection(e)) {
        if (e.caret == 0) return false;
        e.field.Replace(e.caret - 1, e.caret, u"");
        e.selectionBegin = e.selectionEnd = --e.caret;
      }
      Edited(m, e);
      return true;
    case kDelete:
      if (!DeleteSelection(e)) {
        if (e.caret >= size) return false;
        e.field.Replace(e.caret, e.caret + 1, u"");
      }
      Edited(m, e);
      return true;
    case kLeft:
      if (e.caret > 0) --e.caret;
      break;
    case kRight:
      if (e.caret < size) ++e.caret;
      break;
    case kHome:
      e.caret = 0;
      break;
    case kEnd:
      e.caret = size;
      break;
    default:
      return false;
  }
  // Plain caret moves end here and drop the selection; the two deleting keys have already
  // returned.
  e.selectionBegin = e.selectionEnd = e.caret;
  return true;
}

bool Type(Machine& m, stage::EditText& e, char16_t c) {
  if (c == u'\n') c = u'\r';
  // Control characters are turned away before the selection is touched, so a Backspace that also
  // arrives as character 0x08 cannot delete it. A line break passes only in a multiline field.
  if ((c < 0x20 && c != u'\r') || (c == u'\r' && !e.field.multiline)) return false;
  DeleteSelection(e);
  std::u16string admitted = e.field.Admit(std::u16string(1, c));
  if (admitted.empty()) return false;
  // With no selection DeleteSelection leaves the caret as it was, so it can still lie past the
  // end.
  e.caret = std::min(e.caret, e.field.Text().size());
  e.field.Replace(e.caret, e.caret, admitted);
  e.caret += admitted.size();
  e.selectionBegin = e.selectionEnd = e.caret;
  Edited(m, e);
  return true;
}

}  // namespace

bool TextInput(Machine& m, const stage::InputEvent& event) {
  using K = stage::InputEvent::Kind;
  if (event.kind == K::MouseDown) {
    stage::EditText* hit = nullptr;
    const auto& levels = m.GetStage().Levels();
    for (auto it = levels.rbegin(); it != levels.rend() && !hit; ++it)
      if (it->second) hit = FieldAt(*it->second, event.stageX, event.stageY);
    // Kept so that the result tells whether the focus moved: a click into the field that already
    // has it puts the caret at the end and gives false.
    stage::DisplayObject* before = m.focus;
    if (hit && hit->field.input) {
      SetFocusTo(m, hit);
      hit->caret = hit->selectionBegin = hit->selectionEnd = hit->field.Text().size();
    } else if (m.focus && m.focus->Kind() == stage::ObjectKind::EditText) {
      SetFocusTo(m, nullptr);  // a click elsewhere takes the focus from a field
    }
    return m.focus != before;
  }
  stage::DisplayObject* d = m.focus;
  if (!d || d->Kind() != stage::ObjectKind::EditText) return false;
  auto& e = static_cast<stage::EditText&>(*d);
  if (!e.field.input) return false;
  if (event.kind == K::KeyDown) return Key(m, e, event.key);
  // For a Character event, `key` carries the character and not a virtual key.
  if (event.kind == K::Character) return Type(m, e, char16_t(event.key));
  return false;
}

}  // namespace parlo::avm1

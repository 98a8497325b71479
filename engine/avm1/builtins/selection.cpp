// Selection: which field (or clip, or button) has the keyboard focus, and the selection inside
// a focused field. Focus changes tell the old and the new holder and Selection's listeners.
#include "engine/avm1/builtins/selection.h"

#include <cmath>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/interpreter.h"

namespace parlo::avm1 {

namespace {

// Gives nullptr both when nothing has the focus and when a button or clip has it, so callers need
// one check only.
stage::EditText* FocusedField(Machine& m) {
  stage::DisplayObject* d = m.focus;
  return d && d->Kind() == stage::ObjectKind::EditText ? static_cast<stage::EditText*>(d) : nullptr;
}

// Input fields, buttons, and clips that ask for it (focusEnabled, or mouse handlers) take focus.
bool Focusable(Machine& m, stage::DisplayObject& d) {
  switch (d.Kind()) {
    case stage::ObjectKind::EditText:
      return static_cast<stage::EditText&>(d).field.input;
    case stage::ObjectKind::Button:
      return true;
    case stage::ObjectKind::MovieClip:
      // Mouse handlers settle it first; focusEnabled is looked up on the script object only when
      // they do not.
      return d.AsClip()->wantsMouse || m.Bool(m.Get(m.ClipObject(&d), u"focusEnabled"));
    default:
      return false;
  }
}

// No holder is passed to scripts as null, not undefined.
Value FocusValue(Machine& m, stage::DisplayObject* d) { return d ? Value(m.ClipObject(d)) : Value(Null{}); }

Value GetFocus(NativeCall& c) {
  stage::DisplayObject* d = c.machine.focus;
  // Scripts get the holder's target path as text, not the object.
  return d ? Value(c.machine.TargetPathOf(d)) : Value(Null{});
}

Value SetFocus(NativeCall& c) {
  Machine& m = c.machine;
  const Value& target = c.Arg(0);
  if (target.IsNull() || target.IsUndefined()) {
    // Clearing the focus takes effect, yet the call returns false.
    SetFocusTo(m, nullptr);
    return Value(false);
  }
  Value found = target;
  // A path is resolved from the current clip. Without one the string stays a string and the next
  // check refuses it.
  if (target.IsString() && m.Current()) found = m.ResolvePath(target.AsString(), *m.Current());
  if (!found.IsObject() || !found.AsObject()->display) return Value(false);
  stage::DisplayObject* d = found.AsObject()->display;
  if (!Focusable(m, *d)) return Value(false);
  SetFocusTo(m, d);
  return Value(true);
}

// The member pointer lets the three getters share the -1 answer for no focused field.
Value Index(NativeCall& c, size_t stage::EditText::*member) {
  stage::EditText* e = FocusedField(c.machine);
  return e ? Value(double(e->*member)) : Value(-1.0);
}
Value GetBeginIndex(NativeCall& c) { return Index(c, &stage::EditText::selectionBegin); }
Value GetEndIndex(NativeCall& c) { return Index(c, &stage::EditText::selectionEnd); }
Value GetCaretIndex(NativeCall& c) { return Index(c, &stage::EditText::caret); }

Value SetSelection(NativeCall& c) {
  stage::EditText* e = FocusedField(c.machine);
  if (!e || c.Count() < 2) return Value();
  size_t size = e->field.Text().size();
  // Clamps an index to 0 through the text length before the cast, dropping fractions. NaN,
  // negatives and also positive infinity become 0.
  auto at = [&](size_t i) {
    double n = c.machine.Num(c.Arg(i));
    return std::isfinite(n) && n > 0 ? size_t(std::min(n, double(size))) : size_t(0);
  };
  e->selectionBegin = at(0);
  // The end cannot precede the beginning. In a text of 5, (2, 99) selects 2 to 5, while (4, 1)
  // leaves an empty selection at 4.
  e->selectionEnd = std::max(e->selectionBegin, at(1));
  e->caret = e->selectionEnd;
  return Value();
}

const BuiltinMethod kMethods[] = {
    {u"getBeginIndex", GetBeginIndex}, {u"getEndIndex", GetEndIndex}, {u"getCaretIndex", GetCaretIndex},
    {u"getFocus", GetFocus},           {u"setFocus", SetFocus},       {u"setSelection", SetSelection},
};

}  // namespace

void SetFocusTo(Machine& m, stage::DisplayObject* next) {
  stage::DisplayObject* old = m.focus;
  // Focusing the present holder again sends no notices and leaves its selection alone.
  if (old == next) return;
  // The focus moves before any handler runs, so a handler that asks for it sees the new holder,
  // and one that moves it again starts from there.
  m.focus = next;
  if (auto* e =
          old && old->Kind() == stage::ObjectKind::EditText ? static_cast<stage::EditText*>(old) : nullptr)
    e->focused = false;
  if (auto* e = next && next->Kind() == stage::ObjectKind::EditText ? static_cast<stage::EditText*>(next)
                                                                    : nullptr) {
    e->focused = true;
    // A field gaining the focus has its whole text selected, with the caret at the end.
    e->selectionBegin = 0;
    e->selectionEnd = e->caret = e->field.Text().size();
  }
  // Both values are taken before the handlers run, so the later notices describe this change even
  // if a handler moves the focus.
  Value oldValue = FocusValue(m, old), newValue = FocusValue(m, next);
  if (old) {
    // The old holder is told first and is given the new one. Fields broadcast the event; buttons
    // and clips have the method called directly.
    Object* o = m.ClipObject(old);
    if (old->Kind() == stage::ObjectKind::EditText)
      BroadcastMessage(m, o, u"onKillFocus", std::span<const Value>(&newValue, 1));
    else
      m.CallMethod(o, u"onKillFocus", std::span<const Value>(&newValue, 1));
  }
  if (next) {
    // The new holder is given the old one, or null if there was none.
    Object* o = m.ClipObject(next);
    if (next->Kind() == stage::ObjectKind::EditText)
      BroadcastMessage(m, o, u"onSetFocus", std::span<const Value>(&oldValue, 1));
    else
      m.CallMethod(o, u"onSetFocus", std::span<const Value>(&oldValue, 1));
  }
  // Selection is looked up by name each time, so listeners are those of the object now under that
  // name; if it is no object, this last notice is skipped.
  Value selection = m.Get(m.global, u"Selection");
  if (selection.IsObject()) {
    Value args[2] = {oldValue, newValue};
    BroadcastMessage(m, selection.AsObject(), u"onSetFocus", args);
  }
}

void InstallSelection(Machine& m) {
  Object* selection = m.NewObject();
  DefineMethods(m, selection, kMethods);
  // Prepares the object as a broadcaster, which SetFocusTo uses to reach its listeners.
  InitializeBroadcaster(m, selection);
  m.global->Put(u"Selection", Value(selection), property_flags::DontEnum);
}

}  // namespace parlo::avm1

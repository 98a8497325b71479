/*
 * Builds menu items out of five script properties. The constructor passes its arguments to Fill
 * and copy passes the values it reads from the original, so both apply the same defaults.
 */
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

void Fill(Machine& m, Object* o, const Value& caption, const Value& onSelect, const Value& separatorBefore,
          const Value& enabled, const Value& visible) {
  m.Set(o, u"caption", caption);
  m.Set(o, u"onSelect", onSelect);
  // Only undefined takes a default: null or 0 is stored as given. This holds for copies too, so an
  // item whose `enabled` was set to undefined gets a copy with true.
  m.Set(o, u"separatorBefore", separatorBefore.IsUndefined() ? Value(false) : separatorBefore);
  m.Set(o, u"enabled", enabled.IsUndefined() ? Value(true) : enabled);
  m.Set(o, u"visible", visible.IsUndefined() ? Value(true) : visible);
}

Value ContextMenuItemCall(NativeCall& c) {
  if (c.self) Fill(c.machine, c.self, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4));
  return Value();
}
Value Copy(NativeCall& c) {
  if (!c.self) return Value();
  Machine& m = c.machine;
  Object* copy = m.Make(m.Prototype(u"ContextMenuItem"));
  // The copy shares the original's onSelect function.
  Fill(m, copy, m.Get(c.self, u"caption"), m.Get(c.self, u"onSelect"), m.Get(c.self, u"separatorBefore"),
       m.Get(c.self, u"enabled"), m.Get(c.self, u"visible"));
  return Value(copy);
}

const BuiltinMethod kPrototype[] = {{u"copy", Copy}};

}  // namespace

void InstallContextMenuItem(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineClass(m, u"ContextMenuItem", ContextMenuItemCall, nullptr, proto);
}

}  // namespace parlo::avm1

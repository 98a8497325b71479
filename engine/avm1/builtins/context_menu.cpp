/*
 * Builds menu objects whose whole state is script properties: a handler, an object of switches and
 * an array of custom items. The constructor, hideBuiltInItems and copy share one list of switch
 * names. Scripts may replace the switches or the items with anything, so the methods check for an
 * object before using them.
 */
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// In the order the original makes them (for..in meets them backwards).
constexpr const char16_t* kBuiltIns[] = {u"print", u"forward_back", u"rewind", u"loop",
                                         u"play",  u"quality",      u"zoom",   u"save"};

// Without `from` every switch is on. With it the values are read into a new object, so a copied
// menu's switches change independently, and names outside the list are left behind.
Object* NewBuiltIns(Machine& m, Object* from) {
  Object* items = m.NewObject();
  for (const char16_t* name : kBuiltIns) items->Put(name, from ? m.Get(from, name) : Value(true));
  return items;
}

Value ContextMenuCall(NativeCall& c) {
  if (!c.self) return Value();
  c.machine.Set(c.self, u"onSelect", c.Arg(0));
  c.machine.Set(c.self, u"builtInItems", Value(NewBuiltIns(c.machine, nullptr)));
  c.machine.Set(c.self, u"customItems", Value(c.machine.NewArray()));
  return Value();
}
Value HideBuiltInItems(NativeCall& c) {
  Value items = c.self ? c.machine.Get(c.self, u"builtInItems") : Value();
  if (!items.IsObject()) return Value();
  for (const char16_t* name : kBuiltIns) c.machine.Set(items.AsObject(), name, Value(false));
  return Value();
}
// A new menu with the same handler, the same switches and copies of the custom items.
Value Copy(NativeCall& c) {
  if (!c.self) return Value();
  Machine& m = c.machine;
  Object* copy = m.Make(m.Prototype(u"ContextMenu"));
  m.Set(copy, u"onSelect", m.Get(c.self, u"onSelect"));
  Value builtIns = m.Get(c.self, u"builtInItems");
  m.Set(copy, u"builtInItems", Value(NewBuiltIns(m, builtIns.IsObject() ? builtIns.AsObject() : nullptr)));
  Object* items = m.NewArray();
  Value custom = m.Get(c.self, u"customItems");
  // Item objects are copied by their own `copy` method, looked up as a script would, so the result
  // is whatever that method answers; other values are taken over unchanged.
  if (custom.IsObject())
    for (const Value& item : custom.AsObject()->elements)
      items->elements.push_back(item.IsObject() ? m.CallMethod(item.AsObject(), u"copy", {}) : item);
  m.Set(copy, u"customItems", Value(items));
  return Value(copy);
}

const BuiltinMethod kPrototype[] = {{u"copy", Copy}, {u"hideBuiltInItems", HideBuiltInItems}};

}  // namespace

void InstallContextMenu(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineClass(m, u"ContextMenu", ContextMenuCall, nullptr, proto);
}

}  // namespace parlo::avm1

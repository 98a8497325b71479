/*
 * Keeps a list of listeners in an object's `_listeners` array and calls a named method on each of
 * them. Scripts come in through the static methods and built-ins through the exported functions,
 * and both share Listeners and BroadcastMessage. InstallAsBroadcaster has to run before any object
 * is initialised, because InitializeBroadcaster copies its methods from the class registered
 * there.
 */
#include "engine/avm1/builtins/as_broadcaster.h"

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/interpreter.h"

namespace parlo::avm1 {

namespace {

// Looks the property up anew on each call, so a list that a script has put in its place is the one
// used. Anything but an array gives null, which callers take as having no listeners.
Object* Listeners(Machine& m, Object* o) {
  Value l = o ? m.Get(o, u"_listeners") : Value();
  return l.IsObject() && l.AsObject()->cls == ObjectClass::Array ? l.AsObject() : nullptr;
}

bool Remove(Machine& m, Object* o, const Value& listener) {
  Object* list = Listeners(m, o);
  if (!list) return false;
  for (size_t i = 0; i < list->elements.size(); ++i)
    if (StrictEquals(list->elements[i], listener)) {
      // Removes the first match only.
      list->elements.erase(list->elements.begin() + std::ptrdiff_t(i));
      // `holes` may be shorter than `elements`; where it reaches, the same index goes from both so
      // later entries stay aligned.
      if (i < list->holes.size()) list->holes.erase(list->holes.begin() + std::ptrdiff_t(i));
      return true;
    }
  return false;
}

// A listener already there keeps its place.
Value AddListener(NativeCall& c) {
  Object* list = Listeners(c.machine, c.self);
  // The answer is true even with no list to add to.
  if (!list) return Value(true);
  for (const Value& l : list->elements)
    if (StrictEquals(l, c.Arg(0))) return Value(true);
  list->elements.push_back(c.Arg(0));
  return Value(true);
}
Value RemoveListener(NativeCall& c) { return Value(Remove(c.machine, c.self, c.Arg(0))); }
Value Broadcast(NativeCall& c) {
  // At least one argument is needed for the name and for `subspan(1)`, which passes on the rest.
  if (!c.self || c.Count() == 0) return Value();
  return Value(BroadcastMessage(c.machine, c.self, c.machine.Str(c.Arg(0)), c.args.subspan(1)));
}
Value Initialize(NativeCall& c) {
  if (c.Arg(0).IsObject()) InitializeBroadcaster(c.machine, c.Arg(0).AsObject());
  return Value();
}
Value AsBroadcasterCall(NativeCall&) { return Value(); }

const BuiltinMethod kStatics[] = {
    {u"broadcastMessage", Broadcast},
    {u"addListener", AddListener},
    {u"removeListener", RemoveListener},
    {u"initialize", Initialize},
};

}  // namespace

void InitializeBroadcaster(Machine& m, Object* o) {
  // The methods are the ones AsBroadcaster holds now, as the original copies them.
  Object* broadcaster = m.Prototype(u"AsBroadcaster");
  constexpr uint16_t kHidden = property_flags::DontEnum | property_flags::DontDelete;
  for (const char16_t* name : {u"broadcastMessage", u"addListener", u"removeListener"})
    o->Put(name, m.Get(broadcaster, name), kHidden);
  // A fresh array each time, so initialising an object again drops its earlier listeners.
  o->Put(u"_listeners", Value(m.NewArray()), property_flags::DontEnum);
}

// True means that a list exists, even an empty one. The size is read again at each step, so a
// listener added during the broadcast is called too; if `a` in [a, b, c] removes itself, `c` is
// called next.
bool BroadcastMessage(Machine& m, Object* o, std::u16string_view name, std::span<const Value> args) {
  Object* list = Listeners(m, o);
  if (!list) return false;
  // The list as it is at each step: a listener that leaves moves the next one into its place.
  for (size_t i = 0; i < list->elements.size(); ++i)
    if (Object* target = m.ToObject(list->elements[i])) m.CallMethod(target, name, args);
  return true;
}

Object* DefineBroadcasterObject(Machine& m, const char16_t* name) {
  Object* o = m.NewObject();
  InitializeBroadcaster(m, o);
  m.global->Put(name, Value(o), property_flags::DontEnum);
  return o;
}

void InstallAsBroadcaster(Machine& m) {
  Object* ctor = DefineClass(m, u"AsBroadcaster", AsBroadcasterCall, nullptr, m.NewObject());
  DefineMethods(m, ctor, kStatics);
  m.prototypes[u"AsBroadcaster"] = ctor;  // what initialize copies from is the class itself
}

}  // namespace parlo::avm1

/*
 * Gives an object a list of listeners and sends events to them. The list is a script property,
 * `_listeners`, looked up afresh on each call, so a script may replace it; adding and removing
 * work only while it is an array. The script method broadcastMessage goes through the same
 * Broadcast that native code can call.
 */
#include "engine/avm1/builtins/broadcaster.h"

#include <algorithm>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

Object* Listeners(NativeCall& c) {
  Value l = c.self ? c.machine.Get(c.self, u"_listeners") : Value();
  return l.IsObject() && l.AsObject()->cls == ObjectClass::Array ? l.AsObject() : nullptr;
}

// Only objects match, by identity, so a primitive is appended again at each addListener and
// removeListener never finds it.
bool Same(const Value& a, const Value& b) {
  if (a.IsObject() && b.IsObject()) return a.AsObject() == b.AsObject();
  return false;
}

Value AddListener(NativeCall& c) {
  Object* list = Listeners(c);
  if (!list) return Value();
  // Dropping earlier entries first keeps an object in the list once and moves it to the end:
  // adding a to [a, b] gives [b, a].
  std::erase_if(list->elements, [&](const Value& v) { return Same(v, c.Arg(0)); });
  list->elements.push_back(c.Arg(0));
  return Value(true);
}

Value RemoveListener(NativeCall& c) {
  Object* list = Listeners(c);
  if (!list) return Value(false);
  auto it = std::find_if(list->elements.begin(), list->elements.end(),
                         [&](const Value& v) { return Same(v, c.Arg(0)); });
  if (it == list->elements.end()) return Value(false);
  list->elements.erase(it);
  return Value(true);
}

Value BroadcastMessage(NativeCall& c) {
  // The count check also protects subspan(1), which needs at least the event name.
  if (!c.self || c.Count() == 0) return Value();
  Broadcast(c.machine, c.self, c.machine.Str(c.Arg(0)), c.args.subspan(1));
  return Value();
}

const BuiltinMethod kMethods[] = {
    {u"addListener", AddListener, property_flags::DontEnum},
    {u"removeListener", RemoveListener, property_flags::DontEnum},
    {u"broadcastMessage", BroadcastMessage, property_flags::DontEnum},
};

}  // namespace

void MakeBroadcaster(Machine& m, Object* o) {
  o->Put(u"_listeners", Value(m.NewArray()), property_flags::DontEnum);
  DefineMethods(m, o, kMethods);
}

void Broadcast(Machine& m, Object* o, std::u16string_view event, std::span<const Value> args) {
  Value l = m.Get(o, u"_listeners");
  if (!l.IsObject()) return;
  std::vector<Value> listeners = l.AsObject()->elements;  // a listener may change the list
  for (const Value& listener : listeners) {
    Object* target = m.ToObject(listener);
    if (!target) continue;
    Value fn = m.Get(target, event);
    if (fn.IsObject() && fn.AsObject()->IsFunction()) m.Call(fn, target, args);
  }
}

}  // namespace parlo::avm1

/*
 * Starting and finishing of script loads. Start marks the receiving object as not loaded and hands
 * the url to the machine. When the text arrives, ReceiveData has its `read` callback parse it into
 * the object, then reports the outcome through `loaded` and onLoad.
 */
#include "engine/avm1/builtins/data_load.h"

namespace parlo::avm1 {

namespace {

// What the load leaves on the object is not enumerable.
void SetLoaded(Machine& m, Object* o, Value loaded) {
  o->Put(u"loaded", std::move(loaded), property_flags::DontEnum, m.CaseSensitive());
}

bool Start(Machine& m, Object* target, const Value& url) {
  // Cleared first, so an object used again does not still read as loaded from its previous load.
  SetLoaded(m, target, Value(false));
  m.LoadData(target, m.Str(url));
  return true;
}

}  // namespace

Value LoadMethod(NativeCall& c) {
  if (!c.self || c.Count() == 0) return Value(false);
  return Value(Start(c.machine, c.self, c.Arg(0)));
}
Value SendAndLoadMethod(NativeCall& c) {
  // The second argument receives the answer; `this` only has to exist.
  if (!c.self || c.Count() < 2 || !c.Arg(1).IsObject()) return Value(false);
  return Value(Start(c.machine, c.Arg(1).AsObject(), c.Arg(0)));
}
// Nothing leaves the player, and the movie is told so.
Value SendMethod(NativeCall&) { return Value(false); }
Value AddRequestHeaderMethod(NativeCall&) { return Value(); }
Value GetBytesLoadedMethod(NativeCall& c) {
  return c.self ? c.machine.Get(c.self, u"_bytesLoaded") : Value();
}
Value GetBytesTotalMethod(NativeCall& c) { return c.self ? c.machine.Get(c.self, u"_bytesTotal") : Value(); }

Value ReceiveData(NativeCall& c, void (*read)(Machine&, Object*, const std::u16string&)) {
  if (!c.self) return Value();
  Value success(false);
  if (!c.Arg(0).IsUndefined()) {
    read(c.machine, c.self, c.machine.Str(c.Arg(0)));
    success = Value(true);
  }
  // Set before onLoad runs, so the handler already sees the new value.
  SetLoaded(c.machine, c.self, success);
  c.machine.CallMethod(c.self, u"onLoad", std::span<const Value>(&success, 1));
  return Value();
}

}  // namespace parlo::avm1

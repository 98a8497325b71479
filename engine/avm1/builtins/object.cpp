/*
 * Gives scripts the Object class: conversion to an object, text and value methods, property
 * queries, accessors, watchers and class registration. The methods work on the receiver in c.self
 * and mostly answer false when it or an argument is unusable. Watch and Unwatch share a table held
 * by the watched object, while RegisterClass edits a table held by the machine. InstallObject
 * fills the machine's existing objectProto and does not create one, so that object has to be there
 * first.
 */
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

Value ObjectCall(NativeCall& c) {
  if (c.Arg(0).IsObject()) return c.Arg(0);
  Object* o = c.machine.ToObject(c.Arg(0));
  return Value(o ? o : c.machine.NewObject());
}
Value ToStringMethod(NativeCall& c) {
  // Display objects are tried first, so a clip turns into its target path and not the generic
  // text.
  if (auto* d = c.machine.Display(c.self)) return Value(c.machine.TargetPathOf(d));
  return Value(c.self && c.self->IsFunction() ? u"[type Function]" : u"[object Object]");
}
Value ValueOf(NativeCall& c) { return c.self ? Value(c.self) : Value(); }
Value HasOwnProperty(NativeCall& c) {
  if (!c.self || c.Count() == 0) return Value(false);
  std::u16string name = c.machine.Str(c.Arg(0));
  // A property hidden from this version is still the object's own.
  if (c.self->FindOwn(name, c.machine.CaseSensitive())) return Value(true);
  // FindOwn has missed the name, so an array is asked again through Has. Its prototype is detached
  // meanwhile, or an inherited name would count as its own, and must be put back before returning.
  if (c.self->cls == ObjectClass::Array) {
    Object* proto = c.self->proto;
    c.self->proto = nullptr;
    bool has = c.machine.Has(c.self, name);
    c.self->proto = proto;
    return Value(has);
  }
  return Value(false);
}
Value IsPropertyEnumerable(NativeCall& c) {
  if (!c.self) return Value(false);
  const Property* p = c.self->FindOwn(c.machine.Str(c.Arg(0)), c.machine.CaseSensitive());
  return Value(p && !(p->flags & property_flags::DontEnum));
}
Value IsPrototypeOf(NativeCall& c) {
  if (!c.self || !c.Arg(0).IsObject()) return Value(false);
  // The walk starts at the argument's prototype, so an object is not reported as its own
  // prototype.
  for (Object* p = c.Arg(0).AsObject()->proto; p; p = p->proto)
    if (p == c.self) return Value(true);
  return Value(false);
}
Value AddProperty(NativeCall& c) {
  if (!c.self || c.Count() < 3) return Value(false);
  std::u16string name = c.machine.Str(c.Arg(0));
  const Value& get = c.Arg(1);
  const Value& set = c.Arg(2);
  // The checks all come before Put, so a refused call leaves a property of that name as it was.
  if (name.empty() || !get.IsObject() || !get.AsObject()->IsFunction()) return Value(false);
  // The setter has to be a function or an explicit null; undefined is refused, and null is stored
  // as no setter.
  if (!set.IsNull() && !(set.IsObject() && set.AsObject()->IsFunction())) return Value(false);
  Property& p = c.self->Put(name, Value(), 0, c.machine.CaseSensitive());
  p.getter = get.AsObject();
  p.setter = set.IsObject() ? set.AsObject() : nullptr;
  return Value(true);
}
Value Watch(NativeCall& c) {
  if (!c.self || c.Count() < 2 || !c.Arg(1).IsObject() || !c.Arg(1).AsObject()->IsFunction())
    return Value(false);
  // The table is made at the first watch and has no prototype, so it holds watched names and
  // inherits none.
  if (!c.self->watchers) c.self->watchers = c.machine.Make(nullptr);
  // Each entry is a pair: the callback, then the extra value given as third argument.
  c.self->watchers->Put(c.machine.Str(c.Arg(0)), Value(c.machine.NewArray({c.Arg(1), c.Arg(2)})));
  return Value(true);
}
Value Unwatch(NativeCall& c) {
  if (!c.self || !c.self->watchers) return Value(false);
  return Value(c.self->watchers->RemoveOwn(c.machine.Str(c.Arg(0)), c.machine.CaseSensitive()));
}
// A function registers the name, replacing an earlier class, and null removes it, with true
// returned even if nothing was registered. Other values return false and leave the table alone.
Value RegisterClass(NativeCall& c) {
  if (c.Count() < 2) return Value(false);
  std::u16string name = c.machine.Str(c.Arg(0));
  if (c.Arg(1).IsObject() && c.Arg(1).AsObject()->IsFunction())
    c.machine.registeredClasses[name] = c.Arg(1).AsObject();
  else if (c.Arg(1).IsNull())
    c.machine.registeredClasses.erase(name);
  else
    return Value(false);
  return Value(true);
}
// new Object(v) wraps a primitive as Object(v) does.
Value ObjectConstruct(NativeCall& c) {
  // When ToObject yields nothing to wrap, the object already made for this call is used.
  Object* o = c.machine.ToObject(c.Arg(0));
  if (o) return Value(o);
  return Value(c.self ? c.self : c.machine.NewObject());
}

const BuiltinMethod kPrototype[] = {
    {u"addProperty", AddProperty},
    {u"hasOwnProperty", HasOwnProperty},
    {u"isPropertyEnumerable", IsPropertyEnumerable},
    {u"isPrototypeOf", IsPrototypeOf},
    {u"toLocaleString", ToStringMethod},
    {u"toString", ToStringMethod},
    {u"unwatch", Unwatch},
    {u"valueOf", ValueOf},
    {u"watch", Watch},
};
const BuiltinMethod kStatics[] = {{u"registerClass", RegisterClass}};

}  // namespace

void InstallObject(Machine& m) {
  DefineMethods(m, m.objectProto, kPrototype);
  Object* ctor = DefineClass(m, u"Object", ObjectCall, ObjectConstruct, m.objectProto);
  DefineMethods(m, ctor, kStatics);
}

}  // namespace parlo::avm1

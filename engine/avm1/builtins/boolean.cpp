/*
 * Wraps a boolean in a script object: the object's `primitive` holds the value, and valueOf and
 * toString read it back through one check of the object's class and the value's type, answering
 * undefined when that check fails.
 */
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

Value Own(NativeCall& c) {
  if (c.self && c.self->cls == ObjectClass::Boolean && c.self->primitive.IsBoolean())
    return c.self->primitive;
  return Value();
}
Value ToStringMethod(NativeCall& c) {
  Value v = Own(c);
  return v.IsBoolean() ? Value(v.AsBoolean() ? u"true" : u"false") : Value();
}
Value ValueOf(NativeCall& c) { return Own(c); }
// Boolean() without an argument answers undefined, while new Boolean() goes through BooleanValue
// and holds false.
Value BooleanCall(NativeCall& c) { return c.Count() ? Value(c.machine.Bool(c.Arg(0))) : Value(); }
Value BooleanValue(NativeCall& c) { return Value(c.Count() ? c.machine.Bool(c.Arg(0)) : false); }
Value BooleanConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.booleanProto, ObjectClass::Boolean);
  o->primitive = BooleanValue(c);
  return Value(o);
}

const BuiltinMethod kPrototype[] = {{u"valueOf", ValueOf}, {u"toString", ToStringMethod}};

}  // namespace

void InstallBoolean(Machine& m) {
  m.booleanProto = m.NewObject();
  DefineMethods(m, m.booleanProto, kPrototype);
  DefineClass(m, u"Boolean", BooleanCall, BooleanConstruct, m.booleanProto);
}

}  // namespace parlo::avm1

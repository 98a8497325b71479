/*
 * Errors are objects with a message, which toString answers as text. Construction stores a message
 * only when one is given; otherwise the prototype's "Error" shows through.
 */
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

Value ErrorConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.errorProto, ObjectClass::Error);
  if (!c.Arg(0).IsUndefined()) c.machine.Set(o, u"message", c.Arg(0));
  return Value(o);
}
Value ToStringMethod(NativeCall& c) {
  return c.self ? Value(c.machine.Str(c.machine.Get(c.self, u"message"))) : Value();
}

const BuiltinMethod kPrototype[] = {{u"toString", ToStringMethod}};

}  // namespace

void InstallError(Machine& m) {
  // Set before the class is defined, since ErrorConstruct takes its prototype from here. It serves
  // plain calls as well as `new`.
  m.errorProto = m.NewObject();
  DefineMethods(m, m.errorProto, kPrototype);
  m.errorProto->Put(u"message", Value(u"Error"), property_flags::DontEnum);
  m.errorProto->Put(u"name", Value(u"Error"), property_flags::DontEnum);
  DefineClass(m, u"Error", ErrorConstruct, ErrorConstruct, m.errorProto);
}

}  // namespace parlo::avm1

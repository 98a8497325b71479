#include <algorithm>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/number_text.h"

namespace parlo::avm1 {

namespace {

// call and apply with undefined or null for `this` run the function on _global.
Object* ThisArg(NativeCall& c) {
  const Value& t = c.Arg(0);
  if (t.IsUndefined() || t.IsNull()) return c.machine.global;
  return c.machine.ToObject(t);
}
Value CallMethod(NativeCall& c) {
  if (!c.self) return Value();
  std::span<const Value> rest = c.Count() > 1 ? c.args.subspan(1) : std::span<const Value>();
  return c.machine.Call(Value(c.self), ThisArg(c), rest);
}
Value Apply(NativeCall& c) {
  if (!c.self) return Value();
  std::vector<Value> args;
  if (c.Arg(1).IsObject()) {
    Object* list = c.Arg(1).AsObject();
    double n = c.machine.Num(c.machine.Get(list, u"length"));
    size_t count = n > 0 ? size_t(std::min(n, 65536.0)) : 0;
    for (size_t i = 0; i < count; ++i) args.push_back(c.machine.Get(list, NumberToString(double(i))));
  }
  return c.machine.Call(Value(c.self), ThisArg(c), args);
}

// Function(x) answers x, whatever it is (there is no compiler behind it); Function() a bare object.
Value FunctionCall(NativeCall& c) { return c.Count() ? c.Arg(0) : Value(c.machine.Make(nullptr)); }
// As a base constructor it answers its argument and leaves `this` as it was.
Value FunctionConstruct(NativeCall& c) {
  if (!c.Arg(0).IsUndefined()) return c.Arg(0);
  return c.self ? Value(c.self) : Value(c.machine.NewObject());
}

// toString is Object's, which names a function "[type Function]" and anything else by its type.
const BuiltinMethod kPrototype[] = {{u"call", CallMethod}, {u"apply", Apply}};

}  // namespace

void InstallFunction(Machine& m) {
  DefineMethods(m, m.functionProto, kPrototype);
  DefineClass(m, u"Function", FunctionCall, FunctionConstruct, m.functionProto);
}

}  // namespace parlo::avm1

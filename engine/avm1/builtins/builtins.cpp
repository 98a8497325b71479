#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

Object* ConstructedSelf(NativeCall& c, Object* prototype, ObjectClass cls) {
  Object* o = c.self ? c.self : c.machine.Make(prototype);
  o->cls = cls;
  return o;
}

void DefineNatives(Machine& m, int category, std::span<const BuiltinMethod> table) {
  for (size_t i = 0; i < table.size(); ++i) m.natives[{category, int(i)}] = table[i].function;
}

void DefineMethods(Machine& m, Object* target, std::span<const BuiltinMethod> table) {
  for (const BuiltinMethod& b : table) target->Put(b.name, Value(m.NewNative(b.function)), b.flags);
}

Object* PackageObject(Machine& m, std::initializer_list<const char16_t*> path) {
  Object* at = m.global;
  for (const char16_t* name : path) {
    Value v = m.Get(at, name);
    if (!v.IsObject()) {
      v = Value(m.NewObject());
      at->Put(name, v, property_flags::DontEnum);
    }
    at = v.AsObject();
  }
  return at;
}

Value NewRectangle(Machine& m, double x, double y, double width, double height) {
  Value args[] = {Value(x), Value(y), Value(width), Value(height)};
  Value geom = m.GetValue(m.Get(m.global, u"flash"), u"geom");
  Value ctor = m.GetValue(geom, u"Rectangle");
  if (ctor.IsObject() && ctor.AsObject()->IsFunction()) return m.Construct(ctor, args);
  Object* plain = m.NewObject();
  const char16_t* names[] = {u"x", u"y", u"width", u"height"};
  for (size_t i = 0; i < 4; ++i) m.Set(plain, names[i], args[i]);
  return Value(plain);
}

Object* DefineClass(Machine& m, const char16_t* name, NativeFunction call, NativeFunction construct,
                    Object* prototype) {
  Object* ctor = m.NewNative(call, construct);
  ctor->Put(u"prototype", Value(prototype), property_flags::DontEnum | property_flags::DontDelete);
  prototype->Put(u"constructor", Value(ctor), property_flags::DontEnum | property_flags::DontDelete);
  m.global->Put(name, Value(ctor), property_flags::DontEnum);
  return ctor;
}

}  // namespace parlo::avm1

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

Object* DefineClass(Machine& m, const char16_t* name, NativeFunction call, NativeFunction construct,
                    Object* prototype) {
  Object* ctor = m.NewNative(call, construct);
  ctor->Put(u"prototype", Value(prototype), property_flags::DontEnum | property_flags::DontDelete);
  prototype->Put(u"constructor", Value(ctor), property_flags::DontEnum | property_flags::DontDelete);
  m.global->Put(name, Value(ctor), property_flags::DontEnum);
  return ctor;
}

}  // namespace parlo::avm1

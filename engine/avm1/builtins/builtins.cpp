/*
 * Helpers that turn tables of native functions into script objects. A class first makes its
 * prototype and fills it from its tables, then DefineClass ties it to a constructor and records it
 * by name for later lookup.
 */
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

void DefineProperties(Machine& m, Object* target, std::span<const BuiltinProperty> table) {
  for (const BuiltinProperty& b : table) {
    // The property starts out undefined, and its accessors are attached through the reference that
    // Put answers.
    Property& p = target->Put(b.name, Value(), b.flags);
    p.getter = m.NewNative(b.get);
    p.setter = b.set ? m.NewNative(b.set) : nullptr;
  }
}

Object* DefineClass(Machine& m, const char16_t* name, NativeFunction call, NativeFunction construct,
                    Object* prototype, Object* holder) {
  Object* ctor = m.NewNative(call, construct);
  ctor->Put(u"prototype", Value(prototype), property_flags::DontEnum | property_flags::DontDelete);
  prototype->Put(u"constructor", Value(ctor), property_flags::DontEnum | property_flags::DontDelete);
  (holder ? holder : m.global)->Put(name, Value(ctor), property_flags::DontEnum);
  // The key is the bare class name without the holder's path, so classes in different packages
  // need different names.
  m.prototypes[name] = prototype;
  return ctor;
}

bool Inherits(const Value& v, const Object* proto) {
  if (!v.IsObject()) return false;
  int guard = 0;
  // The walk starts at the prototype, so an object doesn't inherit from itself. The limit of 256
  // steps ends it on a cyclic chain.
  for (const Object* o = v.AsObject()->proto; o && guard < 256; o = o->proto, ++guard)
    if (o == proto) return true;
  return false;
}

Object* PackageObject(Machine& m, std::u16string_view path) {
  Object* at = m.global;
  while (!path.empty()) {
    size_t dot = path.find(u'.');
    std::u16string_view name = path.substr(0, dot);
    const Property* p = at->FindOwn(name, true);
    if (p && p->value.IsObject()) {
      at = p->value.AsObject();
    } else {
      Object* made = m.NewObject();
      // A value in the way that isn't an object is replaced by a new one but keeps its property's
      // flags.
      at->Put(name, Value(made), p ? p->flags : property_flags::DontEnum);
      at = made;
    }
    path = dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
  }
  return at;
}

}  // namespace parlo::avm1

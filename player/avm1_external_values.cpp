/*
 * Copies values between the script machine and the plain ExternalValue tree by walking them
 * recursively. Nothing is shared between the two sides: one direction reads script objects member
 * by member, the other creates fresh ones in the machine it is given.
 */
#include "player/avm1_external_values.h"

namespace parlo::player {

namespace {

ExternalValue ToExternal(avm1::Machine& m, const avm1::Value& v, int depth) {
  ExternalValue out;
  using K = ExternalValue::Kind;
  switch (v.type()) {
    case avm1::Value::Type::Undefined:
      break;
    case avm1::Value::Type::Null:
      out.kind = K::Null;
      break;
    case avm1::Value::Type::Boolean:
      out.kind = K::Boolean;
      out.boolean = v.AsBoolean();
      break;
    case avm1::Value::Type::Number:
      out.kind = K::Number;
      out.number = v.AsNumber();
      break;
    case avm1::Value::Type::String:
      out = ExternalValue::String(v.AsString());
      break;
    case avm1::Value::Type::Object: {
      avm1::Object* o = v.AsObject();
      // The outermost value has depth 0, so containers at depths 0 to 63 are expanded and one at
      // 64 becomes null. This is what ends the walk through an array that holds itself. Simple
      // values at depth 64 are still copied.
      if (o->IsFunction() || o->display || depth >= kMaxExternalDepth) {
        out.kind = K::Null;
        break;
      }
      if (o->cls == avm1::ObjectClass::Array) {
        out.kind = K::Array;
        for (size_t i = 0; i < o->elements.size(); ++i) {
          // The index becomes a decimal key, as in "0" or "10". Its digits are ASCII, so widening
          // them one by one is enough.
          std::string key = std::to_string(i);
          out.members.emplace_back(std::u16string(key.begin(), key.end()),
                                   ToExternal(m, o->elements[i], depth + 1));
        }
        break;
      }
      out.kind = K::Object;
      for (const std::u16string& name : m.EnumerableNames(o))
        out.members.emplace_back(name, ToExternal(m, m.Get(o, name), depth + 1));
      break;
    }
  }
  return out;
}

}  // namespace

ExternalValue ToExternalValue(avm1::Machine& m, const avm1::Value& v) { return ToExternal(m, v, 0); }

avm1::Value FromExternalValue(avm1::Machine& m, const ExternalValue& v) {
  using K = ExternalValue::Kind;
  switch (v.kind) {
    case K::Undefined:
      return avm1::Value();
    case K::Null:
      return avm1::Value(avm1::Null{});
    case K::Boolean:
      return avm1::Value(v.boolean);
    case K::Number:
      return avm1::Value(v.number);
    case K::String:
      return avm1::Value(v.text);
    case K::Array:
    case K::Object: {
      avm1::Object* o = v.kind == K::Array ? m.NewArray() : m.NewObject();
      // The recursion ends because an ExternalValue owns its members by value and cannot contain
      // itself.
      for (const auto& [key, member] : v.members) m.Set(o, key, FromExternalValue(m, member));
      return avm1::Value(o);
    }
  }
  return avm1::Value();
}

}  // namespace parlo::player

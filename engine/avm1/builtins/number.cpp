/*
 * Gives scripts the Number class: a conversion function, a constructor that wraps the converted
 * value in an object, two prototype methods and the numeric constants. InstallNumber stores the
 * prototype in the machine, and NumberConstruct later reads it from there to build wrappers. The
 * methods fetch their number through Own, so a receiver that is not a Number wrapper acts as NaN.
 */
#include <cmath>
#include <limits>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/number_text.h"

namespace parlo::avm1 {

namespace {

double Own(NativeCall& c) {
  if (c.self && c.self->cls == ObjectClass::Number && c.self->primitive.IsNumber())
    return c.self->primitive.AsNumber();
  return std::nan("");
}
Value ToStringMethod(NativeCall& c) {
  double n = Own(c);
  int radix = c.Arg(0).IsUndefined() ? 10 : ToInt32(c.machine.Num(c.Arg(0)));
  // A bad radix, NaN and the infinities fall back to the usual decimal text instead of failing.
  if (radix < 2 || radix > 36 || radix == 10 || std::isnan(n) || std::isinf(n))
    return Value(NumberToString(n));
  // The cast drops the fraction, so -10.7 in radix 2 gives "-1010".
  int64_t v = int64_t(n);
  bool negative = v < 0;
  uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
  std::u16string s;
  // The body runs once even for 0, which yields "0"; digits come lowest first, hence the insertion
  // at the front.
  do {
    int d = int(u % uint64_t(radix));
    s.insert(s.begin(), char16_t(d < 10 ? u'0' + d : u'a' + d - 10));
  } while (u /= uint64_t(radix));
  if (negative) s.insert(s.begin(), u'-');
  return Value(s);
}
Value ValueOf(NativeCall& c) { return Value(Own(c)); }
// Without an argument, 0.
Value NumberCall(NativeCall& c) { return Value(c.Count() ? c.machine.Num(c.Arg(0)) : 0.0); }
Value NumberConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.numberProto, ObjectClass::Number);
  o->primitive = NumberCall(c);
  return Value(o);
}

const BuiltinMethod kPrototype[] = {{u"valueOf", ValueOf}, {u"toString", ToStringMethod}};

}  // namespace

void InstallNumber(Machine& m) {
  m.numberProto = m.NewObject();
  DefineMethods(m, m.numberProto, kPrototype);
  Object* ctor = DefineClass(m, u"Number", NumberCall, NumberConstruct, m.numberProto);
  const uint8_t f = property_flags::DontEnum | property_flags::DontDelete | property_flags::ReadOnly;
  ctor->Put(u"MAX_VALUE", Value(std::numeric_limits<double>::max()), f);
  // denorm_min is the smallest positive double; min() would give the smallest normal one, which is
  // larger.
  ctor->Put(u"MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()), f);
  ctor->Put(u"NaN", Value(std::nan("")), f);
  ctor->Put(u"NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()), f);
  ctor->Put(u"POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()), f);
}

}  // namespace parlo::avm1

/*
 * Gives scripts the flash.geom Point class. A point is an ordinary script object whose x and y are
 * read and written by name through the machine, so the methods hold no native state and also
 * accept a plain object with those fields, except where IsPoint is asked. Arithmetic goes through
 * X and Y, which convert to numbers, and results are built by NewPoint; normalize and offset
 * change the receiver instead.
 */
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"

namespace parlo::avm1 {

namespace {

double X(Machine& m, const Value& p) { return m.Num(m.GetValue(p, u"x")); }
double Y(Machine& m, const Value& p) { return m.Num(m.GetValue(p, u"y")); }
Value Self(NativeCall& c) { return c.self ? Value(c.self) : Value(); }
// The prototype is looked up by class name at each call, so the test follows whatever Point
// resolves to at that moment.
bool IsPoint(Machine& m, const Value& v) { return Inherits(v, m.Prototype(u"Point")); }

Value PointCall(NativeCall& c) {
  if (!c.self) return Value();
  if (c.Count() == 0) {
    c.machine.Set(c.self, u"x", Value(0.0));
    c.machine.Set(c.self, u"y", Value(0.0));
  } else {
    // Arguments are stored unconverted: a string stays a string until X or Y reads it as a number.
    c.machine.Set(c.self, u"x", c.Arg(0));
    c.machine.Set(c.self, u"y", c.Arg(1));
  }
  return Value();
}
Value Length(NativeCall& c) {
  Value s = Self(c);
  return Value(std::hypot(X(c.machine, s), Y(c.machine, s)));
}
Value Add(NativeCall& c) {
  Value s = Self(c);
  return Value(NewPoint(c.machine, Value(X(c.machine, s) + X(c.machine, c.Arg(0))),
                        Value(Y(c.machine, s) + Y(c.machine, c.Arg(0)))));
}
Value Subtract(NativeCall& c) {
  Value s = Self(c);
  return Value(NewPoint(c.machine, Value(X(c.machine, s) - X(c.machine, c.Arg(0))),
                        Value(Y(c.machine, s) - Y(c.machine, c.Arg(0)))));
}
Value Equals(NativeCall& c) {
  Value s = Self(c);
  // An object that merely has equal x and y is not equal; it must inherit from Point.
  if (!IsPoint(c.machine, c.Arg(0))) return Value(false);
  // The comparison is exact, and a NaN coordinate makes a point unequal even to itself.
  return Value(X(c.machine, s) == X(c.machine, c.Arg(0)) && Y(c.machine, s) == Y(c.machine, c.Arg(0)));
}
Value Clone(NativeCall& c) {
  Value s = Self(c);
  // Copies the raw values, so a coordinate that is not a number keeps its type, unlike in Add.
  return Value(NewPoint(c.machine, c.machine.GetValue(s, u"x"), c.machine.GetValue(s, u"y")));
}
// Scaled to the given length; a point of no (or no finite) length stays as it is.
Value Normalize(NativeCall& c) {
  Value s = Self(c);
  double len = std::hypot(X(c.machine, s), Y(c.machine, s));
  // This also fails for a NaN length, and for zero it prevents the division below.
  if (len > 0 && c.self) {
    // The factor is fixed before x is overwritten, so y is scaled by the old length. Point (3, 4)
    // normalized to 10 has length 5 and factor 2, giving (6, 8).
    double f = c.machine.Num(c.Arg(0)) / len;
    c.machine.Set(c.self, u"x", Value(X(c.machine, s) * f));
    c.machine.Set(c.self, u"y", Value(Y(c.machine, s) * f));
  }
  return Value();
}
Value Offset(NativeCall& c) {
  Value s = Self(c);
  if (!c.self) return Value();
  c.machine.Set(c.self, u"x", Value(X(c.machine, s) + c.machine.Num(c.Arg(0))));
  c.machine.Set(c.self, u"y", Value(Y(c.machine, s) + c.machine.Num(c.Arg(1))));
  return Value();
}
Value ToStringMethod(NativeCall& c) {
  Value s = Self(c);
  return Value(u"(x=" + c.machine.Str(c.machine.GetValue(s, u"x")) + u", y=" +
               c.machine.Str(c.machine.GetValue(s, u"y")) + u")");
}

// Defined for a first argument that is a Point only.
Value Distance(NativeCall& c) {
  if (!IsPoint(c.machine, c.Arg(0))) return Value();
  // The second argument is not checked, so a plain object with x and y serves.
  double dx = X(c.machine, c.Arg(0)) - X(c.machine, c.Arg(1));
  double dy = Y(c.machine, c.Arg(0)) - Y(c.machine, c.Arg(1));
  return Value(std::hypot(dx, dy));
}
Value Interpolate(NativeCall& c) {
  double f = c.machine.Num(c.Arg(2));
  double x1 = X(c.machine, c.Arg(0)), y1 = Y(c.machine, c.Arg(0));
  double x2 = X(c.machine, c.Arg(1)), y2 = Y(c.machine, c.Arg(1));
  // The factor weighs the first point: 1 gives the first, 0 the second. From (0, 0) and (10, 20),
  // 0.25 gives (7.5, 15).
  return Value(NewPoint(c.machine, Value(x2 + f * (x1 - x2)), Value(y2 + f * (y1 - y2))));
}
// The angle is in radians, as std::cos and std::sin take it.
Value Polar(NativeCall& c) {
  double len = c.machine.Num(c.Arg(0)), angle = c.machine.Num(c.Arg(1));
  return Value(NewPoint(c.machine, Value(len * std::cos(angle)), Value(len * std::sin(angle))));
}

const BuiltinMethod kPrototype[] = {
    {u"add", Add},       {u"subtract", Subtract}, {u"equals", Equals},           {u"normalize", Normalize},
    {u"offset", Offset}, {u"clone", Clone},       {u"toString", ToStringMethod},
};
const BuiltinMethod kStatics[] = {
    {u"distance", Distance},
    {u"interpolate", Interpolate},
    {u"polar", Polar},
};
// length has a getter and no setter, and is computed anew at each read.
const BuiltinProperty kProperties[] = {{u"length", Length}};

}  // namespace

// Sets the fields directly without running PointCall, and keeps the values as they are given.
Object* NewPoint(Machine& m, Value x, Value y) {
  Object* o = m.Make(m.Prototype(u"Point"));
  m.Set(o, u"x", std::move(x));
  m.Set(o, u"y", std::move(y));
  return o;
}

void InstallPoint(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineProperties(m, proto, kProperties);
  Object* ctor = DefineClass(m, u"Point", PointCall, nullptr, proto, PackageObject(m, u"flash.geom"));
  DefineMethods(m, ctor, kStatics);
}

}  // namespace parlo::avm1

/*
 * Implements flash.geom.Matrix on ordinary script objects whose six properties a to ty hold the
 * state. Most methods read the six as numbers into a Six, combine them with Then or Box, and write
 * them back to the same object. NewMatrix and MatrixOf translate to and from the stage's matrix,
 * where offsets are in twips, 20 to a pixel, while scripts see pixels. Nothing is cached, so a
 * script may set the properties directly between calls.
 */
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"

namespace parlo::avm1 {

namespace {

constexpr const char16_t* kFields[] = {u"a", u"b", u"c", u"d", u"tx", u"ty"};

// The six numbers of `o`, a to ty.
struct Six {
  double v[6];
};
// Each property is converted to a number here; methods that must keep a property as the script
// stored it, such as clone and toString, use GetValue instead.
Six Read(Machine& m, const Value& o) {
  Six s{};
  for (int i = 0; i < 6; ++i) s.v[i] = m.Num(m.GetValue(o, kFields[i]));
  return s;
}
void Write(Machine& m, Object* o, const Six& s) {
  if (!o) return;
  for (int i = 0; i < 6; ++i) m.Set(o, kFields[i], Value(s.v[i]));
}
// `x` then `y`: the matrix that applies x first.
Six Then(const Six& x, const Six& y) {
  const auto& [a, b, c, d, tx, ty] = x.v;
  const auto& [A, B, C, D, TX, TY] = y.v;
  return {{a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, tx * A + ty * C + TX,
           tx * B + ty * D + TY}};
}
Value Self(NativeCall& c) { return c.self ? Value(c.self) : Value(); }

Value MatrixCall(NativeCall& c) {
  if (!c.self) return Value();
  if (c.Count() == 0) {
    Write(c.machine, c.self, {{1, 0, 0, 1, 0, 0}});
  } else {
    // With at least one argument all six properties are set from the arguments as they are,
    // without conversion; the identity is used just for an empty argument list.
    for (int i = 0; i < 6; ++i) c.machine.Set(c.self, kFields[i], c.Arg(size_t(i)));
  }
  return Value();
}
Value Identity(NativeCall& c) {
  Write(c.machine, c.self, {{1, 0, 0, 1, 0, 0}});
  return Value();
}
// Copies the properties unconverted, so a string stored in `a` is still a string in the copy.
Value Clone(NativeCall& c) {
  Object* o = c.machine.Make(c.machine.Prototype(u"Matrix"));
  for (const char16_t* f : kFields) c.machine.Set(o, f, c.machine.GetValue(Self(c), f));
  return Value(o);
}
Value Concat(NativeCall& c) {
  Write(c.machine, c.self, Then(Read(c.machine, Self(c)), Read(c.machine, c.Arg(0))));
  return Value();
}
Value Invert(NativeCall& c) {
  const auto [a, b, cc, d, tx, ty] = Read(c.machine, Self(c)).v;
  double det = a * d - b * cc;
  // A matrix that flattens the plane has no inverse; the identity is written in its place, which
  // also avoids dividing by zero.
  if (det == 0) {
    Write(c.machine, c.self, {{1, 0, 0, 1, 0, 0}});
    return Value();
  }
  // With a = 2, d = 4, tx = 10, ty = 20 and no skew, det is 8: the result has a = 0.5, d = 0.25,
  // tx = -40 / 8 = -5 and ty = -40 / 8 = -5, which takes (10, 20) back to the origin.
  Write(c.machine, c.self,
        {{d / det, -b / det, -cc / det, a / det, (cc * ty - d * tx) / det, (b * tx - a * ty) / det}});
  return Value();
}
Value Rotate(NativeCall& c) {
  // The angle is in radians. The rotation is applied after the existing matrix, so it turns the
  // offset around the origin as well.
  double r = c.machine.Num(c.Arg(0));
  Write(c.machine, c.self,
        Then(Read(c.machine, Self(c)), {{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0}}));
  return Value();
}
Value ScaleMethod(NativeCall& c) {
  double sx = c.machine.Num(c.Arg(0)), sy = c.machine.Num(c.Arg(1));
  Write(c.machine, c.self, Then(Read(c.machine, Self(c)), {{sx, 0, 0, sy, 0, 0}}));
  return Value();
}
Value Translate(NativeCall& c) {
  Six s = Read(c.machine, Self(c));
  // Adding to the offset equals Then with a pure translation: the four linear numbers stay as they
  // were.
  s.v[4] += c.machine.Num(c.Arg(0));
  s.v[5] += c.machine.Num(c.Arg(1));
  Write(c.machine, c.self, s);
  return Value();
}
double Optional(Machine& m, const Value& v) { return v.IsUndefined() ? 0 : m.Num(v); }
// The rotation comes first, then the scale, then the offset, as Rotate, ScaleMethod and Translate
// would do in turn on the identity. That is why b carries sy and c carries sx.
Six Box(double sx, double sy, double r, double tx, double ty) {
  return {{std::cos(r) * sx, std::sin(r) * sy, -std::sin(r) * sx, std::cos(r) * sy, tx, ty}};
}
Value CreateBox(NativeCall& c) {
  Machine& m = c.machine;
  Write(m, c.self,
        Box(m.Num(c.Arg(0)), m.Num(c.Arg(1)), Optional(m, c.Arg(2)), Optional(m, c.Arg(3)),
            Optional(m, c.Arg(4))));
  return Value();
}
// The gradient square is 1638.4 pixels wide around the origin.
Value CreateGradientBox(NativeCall& c) {
  Machine& m = c.machine;
  double w = m.Num(c.Arg(0)), h = m.Num(c.Arg(1));
  // Half the size is added to the offset because the square is centred on the origin. For w = 100
  // and no rotation, the square's left edge goes from -819.2 to -50 and then to 0, its right edge
  // to 100.
  Write(m, c.self,
        Box(w / 1638.4, h / 1638.4, Optional(m, c.Arg(2)), Optional(m, c.Arg(3)) + w / 2,
            Optional(m, c.Arg(4)) + h / 2));
  return Value();
}
// Without the offset the result suits a distance between two points, which a move does not change.
Value TransformPointWith(NativeCall& c, bool translate) {
  const auto [a, b, cc, d, tx, ty] = Read(c.machine, Self(c)).v;
  double x = c.machine.Num(c.machine.GetValue(c.Arg(0), u"x"));
  double y = c.machine.Num(c.machine.GetValue(c.Arg(0), u"y"));
  return Value(NewPoint(c.machine, Value(a * x + cc * y + (translate ? tx : 0)),
                        Value(b * x + d * y + (translate ? ty : 0))));
}
Value TransformPoint(NativeCall& c) { return TransformPointWith(c, true); }
Value DeltaTransformPoint(NativeCall& c) { return TransformPointWith(c, false); }
Value ToStringMethod(NativeCall& c) {
  std::u16string out = u"(";
  for (int i = 0; i < 6; ++i) {
    if (i) out += u", ";
    out += kFields[i];
    out += u'=';
    out += c.machine.Str(c.machine.GetValue(Self(c), kFields[i]));
  }
  return Value(out + u")");
}

const BuiltinMethod kPrototype[] = {
    {u"identity", Identity},
    {u"clone", Clone},
    {u"concat", Concat},
    {u"invert", Invert},
    {u"rotate", Rotate},
    {u"scale", ScaleMethod},
    {u"translate", Translate},
    {u"createBox", CreateBox},
    {u"createGradientBox", CreateGradientBox},
    {u"transformPoint", TransformPoint},
    {u"deltaTransformPoint", DeltaTransformPoint},
    {u"toString", ToStringMethod},
};

}  // namespace

Object* NewMatrix(Machine& m, const swf::Matrix& mx) {
  Object* o = m.Make(m.Prototype(u"Matrix"));
  // Only the offsets change unit: 200 twips become 10 pixels.
  Write(m, o, {{mx.a, mx.b, mx.c, mx.d, mx.tx / 20, mx.ty / 20}});
  return o;
}

// Returns false and leaves `out` untouched unless the value inherits from Matrix's prototype; a
// plain object with the same six properties is refused.
bool MatrixOf(Machine& m, const Value& v, swf::Matrix& out) {
  if (!Inherits(v, m.Prototype(u"Matrix"))) return false;
  Six s = Read(m, v);
  for (double& x : s.v)
    if (!std::isfinite(x)) x = 0;  // the stage keeps finite transforms only
  const auto [a, b, c, d, tx, ty] = s.v;
  // Offsets go back to whole twips: 1.23 pixels is 24.6 twips and becomes 25.
  out = {a, b, c, d, std::round(tx * 20), std::round(ty * 20)};
  return true;
}

void InstallMatrix(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineClass(m, u"Matrix", MatrixCall, nullptr, proto, PackageObject(m, u"flash.geom"));
}

}  // namespace parlo::avm1

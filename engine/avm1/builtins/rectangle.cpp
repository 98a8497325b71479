/*
 * Gives scripts the flash.geom Rectangle class. The state lives in the script object's x, y, width
 * and height; most methods read these into a Box of doubles, compute on that and either Write it
 * back or build a new object with NewRectangle. Right, bottom and the corner and size properties
 * are derived from the four fields at each access, so nothing has to be kept in step. Sizes are
 * not clamped: negative ones may be stored, and Empty decides what counts as having no area.
 */
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"

namespace parlo::avm1 {

namespace {

// A numeric copy of the four fields. Since it does not follow later writes, a setter can compute
// all new values from the old ones.
struct Box {
  double x, y, w, h;
};
Value Self(NativeCall& c) { return c.self ? Value(c.self) : Value(); }
double Field(Machine& m, const Value& o, const char16_t* name) { return m.Num(m.GetValue(o, name)); }
Box Read(Machine& m, const Value& o) {
  return {Field(m, o, u"x"), Field(m, o, u"y"), Field(m, o, u"width"), Field(m, o, u"height")};
}
void Write(Machine& m, Object* o, const Box& b) {
  // Without a receiver there is nothing to change, so the mutating methods rely on this check and
  // do not repeat it.
  if (!o) return;
  m.Set(o, u"x", Value(b.x));
  m.Set(o, u"y", Value(b.y));
  m.Set(o, u"width", Value(b.w));
  m.Set(o, u"height", Value(b.h));
}
// Written as a negation so that a NaN width or height counts as empty; testing for w <= 0 or h <=
// 0 would let NaN through.
bool Empty(const Box& b) { return !(b.w > 0 && b.h > 0); }

Value RectangleCall(NativeCall& c) {
  if (!c.self) return Value();
  if (c.Count() == 0) {
    Write(c.machine, c.self, {0, 0, 0, 0});
  } else {
    const char16_t* names[] = {u"x", u"y", u"width", u"height"};
    // One argument is enough to leave the all-zero case; the four are then stored unconverted,
    // including those not passed.
    for (size_t i = 0; i < 4; ++i) c.machine.Set(c.self, names[i], c.Arg(i));
  }
  return Value();
}
Value Clone(NativeCall& c) {
  Object* o = c.machine.Make(c.machine.Prototype(u"Rectangle"));
  // Raw values are copied without going through Box, so a field that is not a number keeps its
  // type.
  for (const char16_t* f : {u"x", u"y", u"width", u"height"})
    c.machine.Set(o, f, c.machine.GetValue(Self(c), f));
  return Value(o);
}
Value IsEmpty(NativeCall& c) { return Value(Empty(Read(c.machine, Self(c)))); }
Value SetEmpty(NativeCall& c) {
  Write(c.machine, c.self, {0, 0, 0, 0});
  return Value();
}
bool Inside(const Box& b, double x, double y) {
  // The left and top edges belong to the rectangle, the right and bottom do not: with x 0 and
  // width 10, 0 is inside and 10 is outside. An empty rectangle thus contains no point.
  return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}
Value Contains(NativeCall& c) {
  return Value(Inside(Read(c.machine, Self(c)), c.machine.Num(c.Arg(0)), c.machine.Num(c.Arg(1))));
}
Value ContainsPoint(NativeCall& c) {
  return Value(
      Inside(Read(c.machine, Self(c)), Field(c.machine, c.Arg(0), u"x"), Field(c.machine, c.Arg(0), u"y")));
}
Value ContainsRectangle(NativeCall& c) {
  Box a = Read(c.machine, Self(c)), b = Read(c.machine, c.Arg(0));
  // An empty rectangle is not contained, even if its position lies within this one.
  if (Empty(b)) return Value(false);
  // Far edges may coincide here, unlike in Inside, so a rectangle with area contains itself.
  return Value(b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h);
}
Value Equals(NativeCall& c) {
  // A plain object with the same four fields is not equal; it must inherit from Rectangle.
  if (!Inherits(c.Arg(0), c.machine.Prototype(u"Rectangle"))) return Value(false);
  Box a = Read(c.machine, Self(c)), b = Read(c.machine, c.Arg(0));
  return Value(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
}
Value Inflate(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  double dx = c.machine.Num(c.Arg(0)), dy = c.machine.Num(c.Arg(1));
  // The size grows by twice the amount because both sides move, which keeps the centre. Inflating
  // (10, 10, 20, 20) by 5 and 2 gives (5, 8, 30, 24).
  Write(c.machine, c.self, {a.x - dx, a.y - dy, a.w + 2 * dx, a.h + 2 * dy});
  return Value();
}
Value InflatePoint(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  // The point's x and y serve as the horizontal and vertical amounts of Inflate.
  double dx = Field(c.machine, c.Arg(0), u"x"), dy = Field(c.machine, c.Arg(0), u"y");
  Write(c.machine, c.self, {a.x - dx, a.y - dy, a.w + 2 * dx, a.h + 2 * dy});
  return Value();
}
Value Offset(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  Write(c.machine, c.self, {a.x + c.machine.Num(c.Arg(0)), a.y + c.machine.Num(c.Arg(1)), a.w, a.h});
  return Value();
}
Value OffsetPoint(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  Write(c.machine, c.self,
        {a.x + Field(c.machine, c.Arg(0), u"x"), a.y + Field(c.machine, c.Arg(0), u"y"), a.w, a.h});
  return Value();
}
// Takes the larger near edges and the smaller far edges. Boxes (0, 0, 10, 10) and (5, 5, 10, 10)
// give (5, 5, 5, 5).
Box Intersect(const Box& a, const Box& b) {
  double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Boxes that only touch share no area, as x1 equals x0. The all-zero result is what Intersects
  // recognizes as no overlap, and Intersection returns it as a rectangle, not null.
  if (Empty(a) || Empty(b) || x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}
Value Intersection(NativeCall& c) {
  Box r = Intersect(Read(c.machine, Self(c)), Read(c.machine, c.Arg(0)));
  return Value(NewRectangle(c.machine, r.x, r.y, r.w, r.h));
}
Value Intersects(NativeCall& c) {
  return Value(!Empty(Intersect(Read(c.machine, Self(c)), Read(c.machine, c.Arg(0)))));
}
Value Union(NativeCall& c) {
  Box a = Read(c.machine, Self(c)), b = Read(c.machine, c.Arg(0));
  // An empty side is left out, or its position would stretch the result. If both are empty, the
  // argument's values are returned.
  if (Empty(a)) return Value(NewRectangle(c.machine, b.x, b.y, b.w, b.h));
  if (Empty(b)) return Value(NewRectangle(c.machine, a.x, a.y, a.w, a.h));
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  // Any gap between the two is covered too: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30,
  // 15).
  return Value(NewRectangle(c.machine, x0, y0, x1 - x0, y1 - y0));
}
Value ToStringMethod(NativeCall& c) {
  Machine& m = c.machine;
  Value s = Self(c);
  return Value(u"(x=" + m.Str(m.GetValue(s, u"x")) + u", y=" + m.Str(m.GetValue(s, u"y")) + u", w=" +
               m.Str(m.GetValue(s, u"width")) + u", h=" + m.Str(m.GetValue(s, u"height")) + u")");
}

// The edges: left and top move the corner and keep the far edge where it was.
Value GetLeft(NativeCall& c) { return c.machine.GetValue(Self(c), u"x"); }
Value GetTop(NativeCall& c) { return c.machine.GetValue(Self(c), u"y"); }
// Computed from converted numbers, whereas left and top hand back the stored value as it is.
Value GetRight(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  return Value(a.x + a.w);
}
Value GetBottom(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  return Value(a.y + a.h);
}
Value SetLeft(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  double x = c.machine.Num(c.Arg(0));
  // With x 10 and width 20, setting left to 15 gives width 20 + 10 - 15 = 15, so the right edge
  // stays at 30. A left beyond that edge makes the width negative.
  Write(c.machine, c.self, {x, a.y, a.w + a.x - x, a.h});
  return Value();
}
Value SetTop(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  double y = c.machine.Num(c.Arg(0));
  Write(c.machine, c.self, {a.x, y, a.w, a.h + a.y - y});
  return Value();
}
Value SetRight(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  // Only the width changes: with x 10, a right of 25 gives 15. A value below x gives a negative
  // width, which Empty treats as no area.
  Write(c.machine, c.self, {a.x, a.y, c.machine.Num(c.Arg(0)) - a.x, a.h});
  return Value();
}
Value SetBottom(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  Write(c.machine, c.self, {a.x, a.y, a.w, c.machine.Num(c.Arg(0)) - a.y});
  return Value();
}
Value GetTopLeft(NativeCall& c) {
  return Value(NewPoint(c.machine, c.machine.GetValue(Self(c), u"x"), c.machine.GetValue(Self(c), u"y")));
}
Value SetTopLeft(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  double x = Field(c.machine, c.Arg(0), u"x"), y = Field(c.machine, c.Arg(0), u"y");
  // Does the work of SetLeft and SetTop in one write, so the bottom right corner stays put.
  Write(c.machine, c.self, {x, y, a.w + a.x - x, a.h + a.y - y});
  return Value();
}
Value GetBottomRight(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  return Value(NewPoint(c.machine, Value(a.x + a.w), Value(a.y + a.h)));
}
Value SetBottomRight(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  // The top left corner stays and the size is measured from it to the given point.
  Write(c.machine, c.self,
        {a.x, a.y, Field(c.machine, c.Arg(0), u"x") - a.x, Field(c.machine, c.Arg(0), u"y") - a.y});
  return Value();
}
// The size travels as a Point, with the width in x and the height in y; SetSize reads it the same
// way.
Value GetSize(NativeCall& c) {
  return Value(
      NewPoint(c.machine, c.machine.GetValue(Self(c), u"width"), c.machine.GetValue(Self(c), u"height")));
}
Value SetSize(NativeCall& c) {
  Box a = Read(c.machine, Self(c));
  Write(c.machine, c.self, {a.x, a.y, Field(c.machine, c.Arg(0), u"x"), Field(c.machine, c.Arg(0), u"y")});
  return Value();
}

const BuiltinMethod kPrototype[] = {
    {u"clone", Clone},
    {u"isEmpty", IsEmpty},
    {u"setEmpty", SetEmpty},
    {u"contains", Contains},
    {u"containsPoint", ContainsPoint},
    {u"containsRectangle", ContainsRectangle},
    {u"equals", Equals},
    {u"inflate", Inflate},
    {u"inflatePoint", InflatePoint},
    {u"offset", Offset},
    {u"offsetPoint", OffsetPoint},
    {u"intersection", Intersection},
    {u"intersects", Intersects},
    {u"union", Union},
    {u"toString", ToStringMethod},
};
const BuiltinProperty kProperties[] = {
    {u"left", GetLeft, SetLeft},          {u"top", GetTop, SetTop},
    {u"right", GetRight, SetRight},       {u"bottom", GetBottom, SetBottom},
    {u"topLeft", GetTopLeft, SetTopLeft}, {u"bottomRight", GetBottomRight, SetBottomRight},
    {u"size", GetSize, SetSize},
};

}  // namespace

// Fills the fields through Write without running RectangleCall.
Object* NewRectangle(Machine& m, double x, double y, double width, double height) {
  Object* o = m.Make(m.Prototype(u"Rectangle"));
  Write(m, o, {x, y, width, height});
  return o;
}

void InstallRectangle(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineProperties(m, proto, kProperties);
  DefineClass(m, u"Rectangle", RectangleCall, nullptr, proto, PackageObject(m, u"flash.geom"));
}

}  // namespace parlo::avm1

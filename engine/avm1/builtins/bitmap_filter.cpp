/*
 * Carries bitmap filters between script objects and the swf::Filter records held natively.
 * InstallFilters must run first, since it publishes in the flash.filters package the constructors
 * and prototypes that later calls look up by name. Scripts then build filters through
 * FilterConstruct, which fills properties from the parameter table of the class, and FilterOf
 * turns such an object into a record with bounded values. NewFilterObject goes the other way,
 * building a fresh object from a record. An object's class is decided by its prototype chain, not
 * by a stored tag.
 */
#include "engine/avm1/builtins/bitmap_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {
namespace {

using Type = FilterParameter::Type;
using Kind = swf::Filter::Kind;

const FilterClass* const kClasses[] = {&kBlurFilter,        &kDropShadowFilter,   &kGlowFilter,
                                       &kBevelFilter,       &kGradientGlowFilter, &kGradientBevelFilter,
                                       &kColorMatrixFilter, &kConvolutionFilter};

constexpr uint16_t kHidden = property_flags::DontEnum | property_flags::DontDelete;

Object* Package(Machine& m) { return PackageObject(m, u"flash.filters"); }

// Looks the prototype up through the package on every call, so it follows whatever the script has
// put there. Null means the package entry or its prototype is no longer an object.
Object* Prototype(Machine& m, const FilterClass& c) {
  Value ctor = m.Get(Package(m), c.name);
  Value proto = ctor.IsObject() ? m.Get(ctor.AsObject(), u"prototype") : Value();
  return proto.IsObject() ? proto.AsObject() : nullptr;
}

// The class whose prototype is on the object's chain.
const FilterClass* ClassOf(Machine& m, const Object* o) {
  // The walk starts at o->proto, so a class prototype does not count as an instance of itself. The
  // limit of 256 steps ends the search if a script has made the chain circular. A null object
  // matches nothing.
  for (const FilterClass* c : kClasses) {
    const Object* proto = Prototype(m, *c);
    int guard = 0;
    for (const Object* p = o ? o->proto : nullptr; p && proto && guard < 256; p = p->proto, ++guard)
      if (p == proto) return c;
  }
  return nullptr;
}

const FilterClass& ClassFor(Kind kind) {
  for (const FilterClass* c : kClasses)
    if (c->kind == kind) return *c;
  // Reached when no entry in kClasses has this kind; the reference result needs some class to
  // point to.
  return kBlurFilter;
}

// Arrays are copied in, so that changing the script's array later leaves the filter alone.
Value Copied(Machine& m, const Value& v) {
  if (!v.IsObject() || v.AsObject()->cls != ObjectClass::Array) return v;
  return Value(m.NewArray(v.AsObject()->elements));
}

Value Default(Machine& m, const FilterParameter& p) {
  switch (p.type) {
    case Type::Number:
      return Value(p.number);
    case Type::Boolean:
      return Value(p.number != 0);
    case Type::String:
      return Value(std::u16string(p.text ? p.text : u""));
    case Type::Array:
      break;
  }
  // Builds a new array per call, so two filters made with defaults never share one that a script
  // could modify.
  std::vector<Value> items;
  for (double v : p.items) items.emplace_back(v);
  return Value(m.NewArray(std::move(items)));
}

Object* Make(Machine& m, const FilterClass& c) {
  Object* proto = Prototype(m, c);
  // With the class prototype gone, the object still gets a usable chain, but ClassOf will not
  // recognise it as a filter.
  return m.Make(proto ? proto : m.objectProto);
}

Value FilterCall(NativeCall&) { return Value(); }

// `new flash.filters.X(...)`: the class is the one whose constructor was called.
Value FilterConstruct(NativeCall& c) {
  Object* package = Package(c.machine);
  for (const FilterClass* cls : kClasses) {
    Value ctor = c.machine.Get(package, cls->name);
    // Matches by identity against the constructor now stored under the class name. If the script
    // has replaced that entry, no class matches and the result is undefined.
    if (!ctor.IsObject() || ctor.AsObject() != c.callee) continue;
    Object* o = Make(c.machine, *cls);
    for (size_t i = 0; i < cls->parameters.size(); ++i) {
      const FilterParameter& p = cls->parameters[i];
      // An explicit undefined counts as a missing argument and takes the default, while null is
      // stored as given.
      if (i < c.Count() && !c.Arg(i).IsUndefined())
        o->Put(p.name, Copied(c.machine, c.Arg(i)));
      else
        o->Put(p.name, Default(c.machine, p));
    }
    return Value(o);
  }
  return Value();
}

Value Clone(NativeCall& c) {
  const FilterClass* cls = ClassOf(c.machine, c.self);
  if (!cls) return Value();
  Object* copy = Make(c.machine, *cls);
  // Carries over the parameters in the class table; extra properties a script added to the
  // original are left behind.
  for (const FilterParameter& p : cls->parameters)
    copy->Put(p.name, Copied(c.machine, c.machine.Get(c.self, p.name)));
  return Value(copy);
}

const BuiltinMethod kPrototype[] = {{u"clone", Clone}};

// NaN becomes the lower bound, because std::clamp would pass it through and converting NaN to an
// integer is undefined.
double Clamped(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Bits above the low 24 of rgb are dropped, so 0x1FF0000 gives red 255, and a non-finite rgb gives
// black.
swf::Rgba ColorOf(double rgb, double alpha) {
  uint32_t c = std::isfinite(rgb) ? uint32_t(int64_t(rgb)) : 0;
  // The alpha truncated to a byte, as the reference player keeps it.
  return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(Clamped(alpha, 0, 1) * 255)};
}

double RgbOf(const swf::Rgba& c) { return double(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue); }

// Anything but an array yields an empty list, which callers then pad or treat as length zero.
std::vector<double> Numbers(Machine& m, const Value& v) {
  std::vector<double> out;
  if (!v.IsObject() || v.AsObject()->cls != ObjectClass::Array) return out;
  for (const Value& e : v.AsObject()->elements) out.push_back(m.Num(e));
  return out;
}

Object* NumberArray(Machine& m, const std::vector<double>& values) {
  std::vector<Value> elements;
  for (double v : values) elements.emplace_back(v);
  return m.NewArray(std::move(elements));
}

}  // namespace

void InstallFilters(Machine& m) {
  Object* package = Package(m);
  for (const FilterClass* c : kClasses) {
    Object* proto = m.NewObject();
    DefineMethods(m, proto, kPrototype);
    // The first function handles a plain call, which returns undefined; the second handles `new`.
    Object* ctor = m.NewNative(FilterCall, FilterConstruct);
    ctor->Put(u"prototype", Value(proto), kHidden);
    proto->Put(u"constructor", Value(ctor), kHidden);
    package->Put(c->name, Value(ctor), property_flags::DontEnum);
  }
}

std::optional<swf::Filter> FilterOf(Machine& m, const Value& v) {
  Object* o = v.IsObject() ? v.AsObject() : nullptr;
  const FilterClass* cls = ClassOf(m, o);
  if (!cls) return std::nullopt;
  auto num = [&](const char16_t* name) { return m.Num(m.Get(o, name)); };
  auto flag = [&](const char16_t* name) { return m.Bool(m.Get(o, name)); };
  swf::Filter f;
  f.kind = cls->kind;
  if (f.kind == Kind::ColorMatrix) {
    std::vector<double> values = Numbers(m, m.Get(o, u"matrix"));
    // Forces exactly 20 entries: a short matrix is padded with zeros and a long one is cut.
    values.resize(20, 0);
    for (double x : values) f.matrix.push_back(float(x));
    return f;
  }
  if (f.kind == Kind::Convolution) {
    f.matrixX = uint8_t(Clamped(num(u"matrixX"), 0, 15));
    f.matrixY = uint8_t(Clamped(num(u"matrixY"), 0, 15));
    std::vector<double> values = Numbers(m, m.Get(o, u"matrix"));
    // The size follows the clamped dimensions, at most 15 * 15 = 225. A 3 by 3 matrix given 5
    // values gets 4 zeros.
    values.resize(size_t(f.matrixX) * f.matrixY, 0);
    for (double x : values) f.matrix.push_back(float(x));
    f.divisor = float(num(u"divisor"));
    f.bias = float(num(u"bias"));
    f.preserveAlpha = flag(u"preserveAlpha");
    f.clamp = flag(u"clamp");
    f.color = ColorOf(num(u"color"), num(u"alpha"));
    return f;
  }
  f.blurX = Clamped(num(u"blurX"), 0, 255);
  f.blurY = Clamped(num(u"blurY"), 0, 255);
  f.passes = uint8_t(Clamped(num(u"quality"), 0, 15));
  if (f.kind == Kind::Blur) return f;
  f.strength = Clamped(num(u"strength"), 0, 255);
  f.knockout = flag(u"knockout");
  if (f.kind != Kind::Glow) {
    f.distance = Clamped(num(u"distance"), -32768, 32767);
    // Scripts use degrees and the record radians, so 90 is stored as about 1.571.
    f.angle = Clamped(num(u"angle"), -1e6, 1e6) * std::numbers::pi / 180;
  }
  if (f.kind == Kind::DropShadow || f.kind == Kind::Glow) {
    f.color = ColorOf(num(u"color"), num(u"alpha"));
    f.inner = flag(u"inner");
    // Glow has no hideObject, so its source is kept in every case; for a drop shadow the flag is
    // inverted.
    f.compositeSource = f.kind == Kind::Glow || !flag(u"hideObject");
    return f;
  }
  // Bevel and the two gradient kinds get here. Any text other than "inner" or "full" leaves both
  // flags false, which reads back as "outer".
  std::u16string type = m.Str(m.Get(o, u"type"));
  f.inner = type == u"inner";
  f.onTop = type == u"full";
  if (f.kind == Kind::Bevel) {
    f.highlight = ColorOf(num(u"highlightColor"), num(u"highlightAlpha"));
    // A bevel keeps its shadow in the general color field, so NewFilterObject must read it from
    // there.
    f.color = ColorOf(num(u"shadowColor"), num(u"shadowAlpha"));
    return f;
  }
  std::vector<double> colors = Numbers(m, m.Get(o, u"colors")), alphas = Numbers(m, m.Get(o, u"alphas")),
                      ratios = Numbers(m, m.Get(o, u"ratios"));
  // The shortest array decides, up to 16 entries: 5 colors, 4 alphas and 20 ratios give 4 stops.
  size_t n = std::min({colors.size(), alphas.size(), ratios.size(), size_t(16)});
  for (size_t i = 0; i < n; ++i) {
    f.colors.push_back(ColorOf(colors[i], alphas[i]));
    f.ratios.push_back(uint8_t(Clamped(ratios[i], 0, 255)));
  }
  return f;
}

// Mirrors the branches of FilterOf, so a field added to one needs adding to the other. The
// constructor is bypassed, so no defaults are filled in and every property must be put here.
Object* NewFilterObject(Machine& m, const swf::Filter& f) {
  Object* o = Make(m, ClassFor(f.kind));
  auto put = [&](const char16_t* name, Value v) { o->Put(name, std::move(v)); };
  if (f.kind == Kind::ColorMatrix || f.kind == Kind::Convolution) {
    put(u"matrix", Value(NumberArray(m, std::vector<double>(f.matrix.begin(), f.matrix.end()))));
    if (f.kind == Kind::ColorMatrix) return o;
    put(u"matrixX", Value(double(f.matrixX)));
    put(u"matrixY", Value(double(f.matrixY)));
    put(u"divisor", Value(double(f.divisor)));
    put(u"bias", Value(double(f.bias)));
    put(u"preserveAlpha", Value(f.preserveAlpha));
    put(u"clamp", Value(f.clamp));
    put(u"color", Value(RgbOf(f.color)));
    // Alpha was truncated to a byte, so a script that set 0.5 reads back 127 / 255, about 0.498.
    put(u"alpha", Value(f.color.alpha / 255.0));
    return o;
  }
  put(u"blurX", Value(f.blurX));
  put(u"blurY", Value(f.blurY));
  put(u"quality", Value(double(f.passes)));
  if (f.kind == Kind::Blur) return o;
  put(u"strength", Value(f.strength));
  put(u"knockout", Value(f.knockout));
  if (f.kind != Kind::Glow) {
    put(u"distance", Value(f.distance));
    put(u"angle", Value(f.angle * 180 / std::numbers::pi));
  }
  if (f.kind == Kind::DropShadow || f.kind == Kind::Glow) {
    put(u"color", Value(RgbOf(f.color)));
    put(u"alpha", Value(f.color.alpha / 255.0));
    put(u"inner", Value(f.inner));
    if (f.kind == Kind::DropShadow) put(u"hideObject", Value(!f.compositeSource));
    return o;
  }
  // Inner is tested first and wins if a record has both flags set.
  put(u"type", Value(std::u16string(f.inner ? u"inner" : f.onTop ? u"full" : u"outer")));
  if (f.kind == Kind::Bevel) {
    put(u"highlightColor", Value(RgbOf(f.highlight)));
    put(u"highlightAlpha", Value(f.highlight.alpha / 255.0));
    put(u"shadowColor", Value(RgbOf(f.color)));
    put(u"shadowAlpha", Value(f.color.alpha / 255.0));
    return o;
  }
  std::vector<double> colors, alphas, ratios;
  // Stops at the shorter list, so the three arrays come out equal in length.
  for (size_t i = 0; i < f.colors.size() && i < f.ratios.size(); ++i) {
    colors.push_back(RgbOf(f.colors[i]));
    alphas.push_back(f.colors[i].alpha / 255.0);
    ratios.push_back(f.ratios[i]);
  }
  put(u"colors", Value(NumberArray(m, colors)));
  put(u"alphas", Value(NumberArray(m, alphas)));
  put(u"ratios", Value(NumberArray(m, ratios)));
  return o;
}

}  // namespace parlo::avm1

// Color: a clip's colour transform as percentages (ra, ga, ba, aa) and offsets (rb, gb, bb, ab).
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/clip_reference.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

// The native state behind a Color object. The reference holds a plain pointer to the clip's script
// object, so it has to be marked here to stay valid across collections.
struct ColorTarget final : HostData {
  ClipReference clip;
  void Trace(stage::Tracer& t) const override { t.Mark(clip.clip); }
};

// Resolved anew at each call, so a Color follows its target path to whatever clip has it now. The
// answer is null when `self` carries no ColorTarget or the path leads nowhere, and the methods
// then do nothing and answer undefined.
stage::DisplayObject* TargetOf(Machine& m, Object* self) {
  ColorTarget* c = self ? self->HostAs<ColorTarget>() : nullptr;
  return c ? c->clip.Resolve(m) : nullptr;
}

// Values wrap into the stage's 16 bits as the original's integer conversion does.
int16_t Fixed(double v) { return int16_t(uint16_t(uint32_t(ToInt32(v)))); }

Value ColorCall(NativeCall& c) {
  if (!c.self) return Value();
  auto data = std::make_unique<ColorTarget>();
  const Value& target = c.Arg(0);
  // These targets leave the reference empty, and Resolve then answers null. Without the test, From
  // would turn an empty string into the path of the running timeline's clip.
  bool none = target.IsUndefined() || target.IsNull() || (target.IsString() && target.AsString().empty());
  if (!none) data->clip = ClipReference::From(c.machine, target);
  c.self->host = std::move(data);
  // For scripts to read only: the methods use the native reference, so a change to this property
  // doesn't retarget the object.
  c.self->Put(u"target", target, property_flags::DontEnum | property_flags::DontDelete);
  return Value();
}
// The offsets take the colour, the multipliers drop what is drawn; alpha stays.
Value SetRgb(NativeCall& c) {
  stage::DisplayObject* d = TargetOf(c.machine, c.self);
  if (!d || c.Count() == 0) return Value();
  int32_t rgb = ToInt32(c.machine.Num(c.Arg(0)));
  swf::ColorTransform& ct = d->colorTransform;
  ct.redMult = ct.greenMult = ct.blueMult = 0;
  // 0xFF8040 gives the offsets 255, 128 and 64.
  ct.redAdd = int16_t((rgb >> 16) & 0xFF);
  ct.greenAdd = int16_t((rgb >> 8) & 0xFF);
  ct.blueAdd = int16_t(rgb & 0xFF);
  d->transformedByScript = true;
  return Value();
}
Value GetRgb(NativeCall& c) {
  stage::DisplayObject* d = TargetOf(c.machine, c.self);
  if (!d) return Value();
  const swf::ColorTransform& ct = d->colorTransform;
  // Only the offsets count, so a tint made with multipliers alone reads as 0.
  return Value(double((ct.redAdd << 16) | (ct.greenAdd << 8) | ct.blueAdd));
}

struct Channel {
  const char16_t* mult;
  const char16_t* add;
  int16_t swf::ColorTransform::*multField;
  int16_t swf::ColorTransform::*addField;
};
// Both setTransform and getTransform walk this table, which keeps the names they read and write
// the same.
constexpr Channel kChannels[] = {
    {u"ra", u"rb", &swf::ColorTransform::redMult, &swf::ColorTransform::redAdd},
    {u"ga", u"gb", &swf::ColorTransform::greenMult, &swf::ColorTransform::greenAdd},
    {u"ba", u"bb", &swf::ColorTransform::blueMult, &swf::ColorTransform::blueAdd},
    {u"aa", u"ab", &swf::ColorTransform::alphaMult, &swf::ColorTransform::alphaAdd},
};

// Only the names the object itself has change.
Value SetTransform(NativeCall& c) {
  stage::DisplayObject* d = TargetOf(c.machine, c.self);
  Object* o = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!d || !o) return Value();
  for (const Channel& ch : kChannels) {
    bool cs = c.machine.CaseSensitive();
    // In the stage's multipliers 256 stands for 100 percent, hence the factor 2.56: 50 gives 128.
    // Fractions are cut off, so 33 is stored as 84 and getTransform answers 32.8125.
    if (o->FindOwn(ch.mult, cs))
      d->colorTransform.*ch.multField = Fixed(c.machine.Num(c.machine.Get(o, ch.mult)) * 2.56);
    // Offsets aren't scaled, but they wrap as well: 40000 is stored as -25536.
    if (o->FindOwn(ch.add, cs))
      d->colorTransform.*ch.addField = Fixed(c.machine.Num(c.machine.Get(o, ch.add)));
  }
  d->transformedByScript = true;
  return Value();
}
Value GetTransform(NativeCall& c) {
  stage::DisplayObject* d = TargetOf(c.machine, c.self);
  if (!d) return Value();
  Object* o = c.machine.NewObject();
  for (const Channel& ch : kChannels) {
    o->Put(ch.mult, Value(d->colorTransform.*ch.multField / 2.56));
    o->Put(ch.add, Value(double(d->colorTransform.*ch.addField)));
  }
  return Value(o);
}

const BuiltinMethod kPrototype[] = {
    {u"setRGB", SetRgb},
    {u"setTransform", SetTransform},
    {u"getRGB", GetRgb},
    {u"getTransform", GetTransform},
};

}  // namespace

void InstallColor(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  // ColorCall sets up the object it gets as `this` and makes none itself, so it is passed as the
  // call function, with no separate construct function.
  DefineClass(m, u"Color", ColorCall, nullptr, proto);
}

}  // namespace parlo::avm1

/*
 * Keeps four multipliers and four offsets as doubles in native data on each script object and
 * shows them to scripts as accessor properties. Other built-ins reach the same values through
 * NewColorTransform and ColorChannelsOf. ChannelsFrom and ToSwf convert from and to the 16-bit
 * swf::ColorTransform, in which a multiplier of 256 stands for 1. Values are limited to that range
 * only in ToSwf; until then scripts may store and combine larger ones.
 */
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

struct ColorData final : HostData {
  ColorChannels c;
};

// Null when the object is missing or has no ColorData; the methods then answer undefined and
// change nothing.
ColorChannels* Channels(Object* o) {
  ColorData* d = o ? o->HostAs<ColorData>() : nullptr;
  return d ? &d->c : nullptr;
}

using Field = double ColorChannels::*;
// The order is shared by the constructor's arguments, kNames and the indices given to Get and Set
// below, so all of them must change together.
constexpr Field kFields[] = {&ColorChannels::redMultiplier,  &ColorChannels::greenMultiplier,
                             &ColorChannels::blueMultiplier, &ColorChannels::alphaMultiplier,
                             &ColorChannels::redOffset,      &ColorChannels::greenOffset,
                             &ColorChannels::blueOffset,     &ColorChannels::alphaOffset};
constexpr const char16_t* kNames[] = {u"redMultiplier",   u"greenMultiplier", u"blueMultiplier",
                                      u"alphaMultiplier", u"redOffset",       u"greenOffset",
                                      u"blueOffset",      u"alphaOffset"};

Value ColorTransformCall(NativeCall& c) {
  if (!c.self) return Value();
  auto data = std::make_unique<ColorData>();
  // Missing arguments keep the defaults of ColorChannels, and those past the eighth are ignored.
  for (size_t i = 0; i < 8 && i < c.Count(); ++i) data->c.*kFields[i] = c.machine.Num(c.Arg(i));
  c.self->host = std::move(data);
  return Value();
}

// A native function is told nothing about which property it serves, so each channel gets its own
// instance: Get<4> reads redOffset.
template <int I>
Value Get(NativeCall& c) {
  ColorChannels* ch = Channels(c.self);
  return ch ? Value(ch->*kFields[I]) : Value();
}
template <int I>
Value Set(NativeCall& c) {
  if (ColorChannels* ch = Channels(c.self)) ch->*kFields[I] = c.machine.Num(c.Arg(0));
  return Value();
}
Value GetRgb(NativeCall& c) {
  ColorChannels* ch = Channels(c.self);
  if (!ch) return Value();
  return Value(
      double((ToInt32(ch->redOffset) << 16) | (ToInt32(ch->greenOffset) << 8) | ToInt32(ch->blueOffset)));
}
// A solid colour: the offsets give it, the multipliers take the drawn colour away.
Value SetRgb(NativeCall& c) {
  ColorChannels* ch = Channels(c.self);
  if (!ch) return Value();
  // 0x336699 gives the offsets 51, 102 and 153. Both alpha fields stay as they are.
  int32_t rgb = ToInt32(c.machine.Num(c.Arg(0)));
  ch->redMultiplier = ch->greenMultiplier = ch->blueMultiplier = 0;
  ch->redOffset = (rgb >> 16) & 0xFF;
  ch->greenOffset = (rgb >> 8) & 0xFF;
  ch->blueOffset = rgb & 0xFF;
  return Value();
}
// `second` applies first, then this one.
Value Concat(NativeCall& c) {
  ColorChannels* a = Channels(c.self);
  const ColorChannels* b = ColorChannelsOf(c.Arg(0));
  if (!a || !b) return Value();
  // The offsets come first because they need this transform's multipliers from before the merge.
  // With multiplier 0.5 and offset 10 here, and 2 and 20 in `second`, the offset becomes 10 + 0.5
  // * 20 = 20 and the multiplier 1.
  a->redOffset += a->redMultiplier * b->redOffset;
  a->greenOffset += a->greenMultiplier * b->greenOffset;
  a->blueOffset += a->blueMultiplier * b->blueOffset;
  a->alphaOffset += a->alphaMultiplier * b->alphaOffset;
  a->redMultiplier *= b->redMultiplier;
  a->greenMultiplier *= b->greenMultiplier;
  a->blueMultiplier *= b->blueMultiplier;
  a->alphaMultiplier *= b->alphaMultiplier;
  return Value();
}
Value ToStringMethod(NativeCall& c) {
  ColorChannels* ch = Channels(c.self);
  if (!ch) return Value();
  std::u16string out = u"(";
  for (size_t i = 0; i < 8; ++i) {
    if (i) out += u", ";
    out += kNames[i];
    out += u'=';
    out += c.machine.Str(Value(ch->*kFields[i]));
  }
  return Value(out + u")");
}

// In the order the original lists them (for..in meets them backwards).
constexpr uint16_t kPlain = 0;
// kPlain replaces the default flags of the table types, which would hide these members from
// for..in.
const BuiltinProperty kProperties[] = {
    {u"alphaMultiplier", Get<3>, Set<3>, kPlain},
    {u"redMultiplier", Get<0>, Set<0>, kPlain},
    {u"greenMultiplier", Get<1>, Set<1>, kPlain},
    {u"blueMultiplier", Get<2>, Set<2>, kPlain},
    {u"alphaOffset", Get<7>, Set<7>, kPlain},
    {u"redOffset", Get<4>, Set<4>, kPlain},
    {u"greenOffset", Get<5>, Set<5>, kPlain},
    {u"blueOffset", Get<6>, Set<6>, kPlain},
    {u"rgb", GetRgb, SetRgb, kPlain},
};
const BuiltinMethod kPrototype[] = {{u"concat", Concat, kPlain}, {u"toString", ToStringMethod, kPlain}};

// Clamps where Color wraps, and cuts off fractions: a multiplier of 1.5 becomes 384, while 200
// would be 51200 and stops at 32767. NaN and infinities are caught first, since clamping leaves a
// NaN as it is and its conversion to an integer is undefined.
int16_t Fixed(double v, double scale) {
  double x = v * scale;
  if (!std::isfinite(x)) return 0;
  return int16_t(std::clamp(x, -32768.0, 32767.0));
}

}  // namespace

// The object gets its own copy of the channels, so later changes by a script don't reach `ch`.
Object* NewColorTransform(Machine& m, const ColorChannels& ch) {
  Object* o = m.Make(m.Prototype(u"ColorTransform"));
  auto data = std::make_unique<ColorData>();
  data->c = ch;
  o->host = std::move(data);
  return o;
}

// The pointer leads into the object's native data, so it is valid only while the object lives and
// keeps that data; running the constructor on it again replaces it.
const ColorChannels* ColorChannelsOf(const Value& v) {
  return v.IsObject() ? Channels(v.AsObject()) : nullptr;
}

ColorChannels ChannelsFrom(const swf::ColorTransform& ct) {
  return {ct.redMult / 256.0, ct.greenMult / 256.0, ct.blueMult / 256.0, ct.alphaMult / 256.0,
          double(ct.redAdd),  double(ct.greenAdd),  double(ct.blueAdd),  double(ct.alphaAdd)};
}

swf::ColorTransform ToSwf(const ColorChannels& c) {
  return {Fixed(c.redMultiplier, 256),   Fixed(c.greenMultiplier, 256), Fixed(c.blueMultiplier, 256),
          Fixed(c.alphaMultiplier, 256), Fixed(c.redOffset, 1),         Fixed(c.greenOffset, 1),
          Fixed(c.blueOffset, 1),        Fixed(c.alphaOffset, 1)};
}

void InstallColorTransform(Machine& m) {
  Object* proto = m.NewObject();
  DefineProperties(m, proto, kProperties);
  DefineMethods(m, proto, kPrototype);
  // PackageObject makes flash.geom if it is missing, so this doesn't depend on another class of
  // the package being installed earlier.
  DefineClass(m, u"ColorTransform", ColorTransformCall, nullptr, proto, PackageObject(m, u"flash.geom"));
}

}  // namespace parlo::avm1

/*
 * The functions and constants scripts find on _global. Most convert their arguments through the
 * machine and pass them to a shared helper; the timers instead fill an interval record that the
 * machine keeps and later finds by its id. Conversions use the calling machine's version and case
 * rules, so results can differ between movies. InstallGlobals puts it all in place, with the
 * numbered natives beside it.
 */
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/global_functions.h"
#include "engine/avm1/interpreter.h"

namespace parlo::avm1 {

namespace {

Value ParseIntFn(NativeCall& c) {
  if (c.Count() == 0) return Value();
  std::optional<int32_t> radix;
  // An undefined radix counts as none given, leaving ParseInt to choose the base.
  if (c.Count() > 1 && !c.Arg(1).IsUndefined()) radix = ToInt32(c.machine.Num(c.Arg(1)));
  return Value(ParseInt(c.machine.Str(c.Arg(0)), radix));
}
Value ParseFloatFn(NativeCall& c) {
  if (c.Count() == 0) return Value();
  return Value(ParseFloat(c.machine.Str(c.Arg(0))));
}
// Without an argument there is no number: NaN, whatever undefined converts to.
Value IsNaNFn(NativeCall& c) { return Value(!c.Count() || std::isnan(c.machine.Num(c.Arg(0)))); }
// With no argument the answer is false, matching isNaN's true.
Value IsFiniteFn(NativeCall& c) { return Value(c.Count() && std::isfinite(c.machine.Num(c.Arg(0)))); }
Value EscapeFn(NativeCall& c) {
  if (c.Count() == 0) return Value();
  return Value(Escape(c.machine.Str(c.Arg(0)), c.machine.Version()));
}
Value UnescapeFn(NativeCall& c) {
  if (c.Count() == 0) return Value();
  return Value(Unescape(c.machine.Str(c.Arg(0)), c.machine.Version()));
}
Value GetTimerFn(NativeCall& c) { return Value(std::floor(c.machine.NowMs())); }
Value GetVersionFn(NativeCall&) { return Value(u"WIN 10,0,0,0"); }

// Takes (function, period, ...) or (object, method name, period, ...), with `at` marking where the
// period is. For (obj, "tick", 50, 7) it is 2, so the period is 50 and 7 is passed on to the
// method.
Value StartInterval(NativeCall& c, bool once) {
  Machine::Interval i;
  size_t at = 0;
  // Tested first because a function is an object too: (f, 50, 7) would otherwise pass for an
  // object and a method name.
  if (c.Arg(0).IsObject() && c.Arg(0).AsObject()->IsFunction()) {
    i.function = c.Arg(0);
    at = 1;
  } else if (c.Arg(0).IsObject() && c.Count() >= 3) {
    i.target = c.Arg(0).AsObject();
    i.method = c.machine.Str(c.Arg(1));
    at = 2;
  } else {
    return Value();
  }
  // Without a period no timer is started. One that is negative or not a number counts as 0.
  if (c.Count() <= at || c.Arg(at).IsUndefined()) return Value();
  double period = c.machine.Num(c.Arg(at));
  i.periodMs = std::isnan(period) || period < 0 ? 0 : period;
  for (size_t k = at + 1; k < c.Count(); ++k) i.args.push_back(c.Arg(k));
  i.once = once;
  int id = c.machine.AddInterval(std::move(i));
  // An id of 0 means there is no timer, and the script gets undefined.
  return id ? Value(double(id)) : Value();
}
Value SetIntervalFn(NativeCall& c) { return StartInterval(c, false); }
Value SetTimeoutFn(NativeCall& c) { return StartInterval(c, true); }
// Serves clearTimeout as well, since both kinds of timer get their ids from AddInterval.
Value ClearIntervalFn(NativeCall& c) {
  c.machine.RemoveInterval(ToInt32(c.machine.Num(c.Arg(0))));
  return Value();
}

Value AsSetPropFlags(NativeCall& c) {
  Object* o = c.machine.ToObject(c.Arg(0));
  if (!o || c.Count() < 3) return Value();
  int32_t set = ToInt32(c.machine.Num(c.Arg(2)));
  int32_t clear = c.Count() > 3 ? ToInt32(c.machine.Num(c.Arg(3))) : 0;
  // Clearing comes before setting, so a bit in both masks ends up set: flags 6 with clear 7 and
  // set 1 give 1. Bits outside All are dropped.
  auto apply = [&](Property& p) { p.flags = uint16_t(((p.flags & ~clear) | set) & property_flags::All); };
  const Value& names = c.Arg(1);
  // Null means every property the object itself has. Each is looked up again, as the list is
  // read-only here, and by exact case, so that a name differing only in case is not changed in its
  // place.
  if (names.IsNull()) {
    for (const Property& p : o->Properties())
      if (Property* q = o->FindOwn(p.name, true)) apply(*q);
    return Value();
  }
  std::vector<std::u16string> list;
  if (names.IsObject() && names.AsObject()->cls == ObjectClass::Array) {
    for (const Value& v : names.AsObject()->elements) list.push_back(c.machine.Str(v));
  } else {
    // Names are cut at commas and spaces are kept: "a, b" gives "a" and " b". A text without a
    // comma is one name.
    std::u16string text = c.machine.Str(names);
    size_t at = 0;
    for (;;) {
      size_t comma = text.find(u',', at);
      list.push_back(text.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at));
      if (comma == std::u16string::npos) break;
      at = comma + 1;
    }
  }
  // Names the object does not have itself are passed over; nothing is created or looked up on its
  // prototype.
  for (const auto& name : list)
    if (Property* p = o->FindOwn(name, c.machine.CaseSensitive())) apply(*p);
  return Value();
}

// ASnative(category, index): the player's native function of that number, or undefined.
Value AsNative(NativeCall& c) {
  if (c.Count() < 2) return Value();
  int category = ToInt32(c.machine.Num(c.Arg(0))), index = ToInt32(c.machine.Num(c.Arg(1)));
  // An exact category and index wins over the category's fallback. Each call makes a new function
  // object, so asking twice does not give the same one.
  auto it = c.machine.natives.find({category, index});
  if (it != c.machine.natives.end()) return Value(c.machine.NewNative(it->second));
  auto fallback = c.machine.nativeFallbacks.find(category);
  if (fallback != c.machine.nativeFallbacks.end()) return Value(c.machine.NewNative(fallback->second));
  return Value();
}
// ASnative(2, 0): whether the script function running now was called by new (or super()).
Value AsNew(NativeCall& c) {
  // There may be no script function running, in which case the answer is false.
  Activation* a = c.machine.Current();
  return Value(a && a->constructing);
}

const BuiltinMethod kGlobals[] = {
    {u"parseInt", ParseIntFn},
    {u"parseFloat", ParseFloatFn},
    {u"isNaN", IsNaNFn},
    {u"isFinite", IsFiniteFn},
    {u"escape", EscapeFn},
    {u"unescape", UnescapeFn},
    {u"getTimer", GetTimerFn},
    {u"getVersion", GetVersionFn},
    {u"setInterval", SetIntervalFn},
    {u"setTimeout", SetTimeoutFn},
    {u"clearInterval", ClearIntervalFn},
    {u"clearTimeout", ClearIntervalFn},
    {u"ASSetPropFlags", AsSetPropFlags},
    {u"ASnative", AsNative},
};
const BuiltinMethod kNatives2[] = {{u"ASnew", AsNew}};

}  // namespace

void InstallGlobals(Machine& m) {
  DefineMethods(m, m.global, kGlobals);
  // Reached by number through ASnative rather than by name on _global.
  DefineNatives(m, 2, kNatives2);
  const uint8_t f = property_flags::DontEnum | property_flags::DontDelete;
  m.global->Put(u"NaN", Value(std::nan("")), f);
  m.global->Put(u"Infinity", Value(INFINITY), f);
  // Unlike the two constants above, this one may be deleted by a script.
  m.global->Put(u"o", Value(Null{}), property_flags::DontEnum);
}

}  // namespace parlo::avm1

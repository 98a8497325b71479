/*
 * Script dates kept as one number, the milliseconds in UTC, in the object's primitive. Getters
 * shift that number to local time unless they are the UTC kind, split it into calendar fields and
 * pick one. Setters split it the same way, replace some fields, and build and store a new number.
 * NaN stands for an invalid date and is tested before any splitting, while infinite times get
 * fields of their own.
 */
#include <cmath>
#include <string>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/date_time.h"
#include "engine/avm1/number_text.h"

namespace parlo::avm1 {

namespace {

constexpr const char16_t* kDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The primitive must be a number too, so an object that has the class but no time yet does not
// count as a date.
bool IsDate(Object* o) { return o && o->cls == ObjectClass::Date && o->primitive.IsNumber(); }
double TimeOf(Object* o) { return IsDate(o) ? o->primitive.AsNumber() : std::nan(""); }
double Local(double t) { return t + LocalOffset(t); }

// Pads one digit with a zero: 5 gives "05", 45 stays "45".
std::u16string TwoDigits(double n) {
  std::u16string s = NumberToString(n);
  return s.size() < 2 ? u"0" + s : s;
}

// "Sat Feb 3 04:05:06 GMT+0545 2001", in local time.
std::u16string DateText(double t) {
  // Has to come first: the week day and month below are cast to int and index the name tables.
  if (!std::isfinite(t)) return u"Invalid Date";
  double offset = LocalOffset(t);
  CalendarTime c = SplitTime(t + offset);
  // The sign is written separately, so the split works on the absolute offset: 20700000 ms is 345
  // minutes, giving 5 and 45, "+0545"; -12600000 ms is 210 minutes, giving "-0330".
  double minutes = std::round(std::fabs(offset) / 60000);
  std::u16string zone = offset < 0 ? u"-" : u"+";
  zone += TwoDigits(std::floor(minutes / 60)) + TwoDigits(std::fmod(minutes, 60));
  return std::u16string(kDays[int(c.weekDay)]) + u" " + kMonths[int(c.month)] + u" " +
         NumberToString(c.date) + u" " + TwoDigits(c.hours) + u":" + TwoDigits(c.minutes) + u":" +
         TwoDigits(c.seconds) + u" GMT" + zone + u" " + NumberToString(c.year);
}

// Years below 100 of the constructor, UTC and setYear count from 1900.
double FullYear(double y) { return y < 100 && std::isfinite(y) ? 1900 + std::trunc(y) : y; }

// The time value of constructor-style arguments (year, month[, date, hours, minutes, seconds, ms]).
double FromFields(Machine& m, std::span<const Value> args) {
  // Missing arguments keep these defaults: the date is 1, since days count from one, and the rest
  // are 0. Arguments past the seventh are ignored.
  double f[7] = {0, 0, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < 7 && i < args.size(); ++i) f[i] = m.Num(args[i]);
  return MakeTimeValue(FullYear(f[0]), f[1], f[2], f[3], f[4], f[5], f[6]);
}

Value DateCall(NativeCall& c) { return Value(DateText(c.machine.WallClockMs())); }
Value DateConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.Prototype(u"Date"), ObjectClass::Date);
  // No argument takes the clock, a single one is already a UTC time value and is stored unchanged,
  // and two or more are local fields, converted to UTC only when they make a finite time.
  double t;
  if (c.Count() == 0)
    t = c.machine.WallClockMs();
  else if (c.Count() == 1)
    t = c.machine.Num(c.Arg(0));
  else
    t = FromFields(c.machine, c.args), t = std::isfinite(t) ? LocalToUtc(t) : t;
  o->primitive = Value(t);
  return Value(o);
}
// The same fields as the constructor's, but read as UTC, so no LocalToUtc here. A year alone is
// not enough and gives undefined.
Value Utc(NativeCall& c) {
  if (c.Count() < 2) return Value();
  return Value(FromFields(c.machine, c.args));
}

// The fields of an infinite time: the original takes each through a 32-bit integer, which
// gives the lowest one, and then into its range from below.
CalendarTime InfiniteFields() {
  constexpr double kLow = -2147483648.0;
  // The year comes to -2147481678, from which GetYear then takes 1900 to answer -2147483578.
  return {kLow + 1970, 0, kLow + 1, kLow + 24, kLow + 60, kLow + 60, kLow + 1000, kLow + 7};
}
// Callers rule out NaN beforehand; infinity is caught here because it cannot be split into fields.
CalendarTime Fields(double t, bool utc) {
  if (std::isinf(t)) return InfiniteFields();
  return SplitTime(utc ? t : Local(t));
}

// Getters: a field of the local or the UTC calendar.
template <double CalendarTime::*F, bool kUtc>
Value GetField(NativeCall& c) {
  double t = TimeOf(c.self);
  if (std::isnan(t)) return Value(std::nan(""));
  return Value(Fields(t, kUtc).*F);
}
template <bool kUtc>
Value GetYear(NativeCall& c) {
  double t = TimeOf(c.self);
  if (std::isnan(t)) return Value(std::nan(""));
  return Value(Fields(t, kUtc).year - 1900);
}
// Answers the stored number as it is, infinite or NaN included.
Value GetTime(NativeCall& c) {
  if (!IsDate(c.self)) return Value(std::nan(""));
  return c.self->primitive;
}
Value GetTimezoneOffset(NativeCall& c) {
  double t = TimeOf(c.self);
  if (!std::isfinite(t)) return Value(std::nan(""));
  // The sign is turned round: local time 345 minutes ahead of UTC answers -345.
  return Value(-LocalOffset(t) / 60000);
}

// Setters: the fields from `first` on take the arguments given, the others keep their values.
enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs };
// `kFirst` is the field the first argument goes to and `kMax` the last field the setter may touch;
// further arguments are ignored. The result is both stored and returned.
template <int kFirst, int kMax, bool kUtc>
Value SetFields(NativeCall& c) {
  if (!IsDate(c.self)) return Value();
  double t = TimeOf(c.self);
  if (!std::isfinite(t)) t = kFirst == kYear ? 0 : t;  // only a year can make a time of nothing
  double now = kUtc ? t : Local(t);
  // With no usable time the year stays NaN, and a setter that starts after the year passes it on
  // to MakeTimeValue. A year setter started from 0 above, so it fills in the fields of that moment
  // instead.
  double f[7] = {std::nan(""), 0, 1, 0, 0, 0, 0};
  if (std::isfinite(now)) {
    CalendarTime ct = SplitTime(now);
    double all[7] = {ct.year, ct.month, ct.date, ct.hours, ct.minutes, ct.seconds, ct.ms};
    std::copy(std::begin(all), std::end(all), f);
  }
  // A setter called with nothing invalidates the date rather than leaving it alone.
  if (c.Count() == 0) {
    c.self->primitive = Value(std::nan(""));
    return c.self->primitive;
  }
  // setHours(5, 30) starts at kHours: hours become 5, minutes 30, and seconds and milliseconds
  // keep what was split above.
  for (int i = kFirst; i <= kMax && size_t(i - kFirst) < c.Count(); ++i)
    f[i] = c.machine.Num(c.Arg(size_t(i - kFirst)));
  double made = MakeTimeValue(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
  c.self->primitive = Value(kUtc ? made : LocalToUtc(made));
  return c.self->primitive;
}
Value SetYear(NativeCall& c) {
  if (!IsDate(c.self) || c.Count() == 0) return Value();
  // The arguments are read-only, so the year is changed in a copy, which must outlive the inner
  // call that views it. setYear(99) thus sets 1999, while setFullYear(99) passes 99 on untouched.
  std::vector<Value> args(c.args.begin(), c.args.end());
  args[0] = Value(FullYear(c.machine.Num(args[0])));
  NativeCall inner{c.machine, c.self, args, c.callee};
  return SetFields<kYear, kDate, false>(inner);
}
Value SetTime(NativeCall& c) {
  if (!IsDate(c.self)) return Value();
  // Stored without a range check, so an infinite time can get in here, as it can through the
  // one-argument constructor.
  c.self->primitive = Value(c.Count() ? c.machine.Num(c.Arg(0)) : std::nan(""));
  return c.self->primitive;
}
Value ToStringMethod(NativeCall& c) { return IsDate(c.self) ? Value(DateText(TimeOf(c.self))) : Value(); }
Value ValueOf(NativeCall& c) { return GetTime(c); }

using C = CalendarTime;
// Year and month setters run up to the date, and the time setters up to the milliseconds, so
// neither group reaches into the other's fields.
const BuiltinMethod kPrototype[] = {
    {u"getFullYear", GetField<&C::year, false>},
    {u"getYear", GetYear<false>},
    {u"getMonth", GetField<&C::month, false>},
    {u"getDate", GetField<&C::date, false>},
    {u"getDay", GetField<&C::weekDay, false>},
    {u"getHours", GetField<&C::hours, false>},
    {u"getMinutes", GetField<&C::minutes, false>},
    {u"getSeconds", GetField<&C::seconds, false>},
    {u"getMilliseconds", GetField<&C::ms, false>},
    {u"getUTCFullYear", GetField<&C::year, true>},
    {u"getUTCYear", GetYear<true>},
    {u"getUTCMonth", GetField<&C::month, true>},
    {u"getUTCDate", GetField<&C::date, true>},
    {u"getUTCDay", GetField<&C::weekDay, true>},
    {u"getUTCHours", GetField<&C::hours, true>},
    {u"getUTCMinutes", GetField<&C::minutes, true>},
    {u"getUTCSeconds", GetField<&C::seconds, true>},
    {u"getUTCMilliseconds", GetField<&C::ms, true>},
    {u"setFullYear", SetFields<kYear, kDate, false>},
    {u"setMonth", SetFields<kMonth, kDate, false>},
    {u"setDate", SetFields<kDate, kDate, false>},
    {u"setHours", SetFields<kHours, kMs, false>},
    {u"setMinutes", SetFields<kMinutes, kMs, false>},
    {u"setSeconds", SetFields<kSeconds, kMs, false>},
    {u"setMilliseconds", SetFields<kMs, kMs, false>},
    {u"setUTCFullYear", SetFields<kYear, kDate, true>},
    {u"setUTCMonth", SetFields<kMonth, kDate, true>},
    {u"setUTCDate", SetFields<kDate, kDate, true>},
    {u"setUTCHours", SetFields<kHours, kMs, true>},
    {u"setUTCMinutes", SetFields<kMinutes, kMs, true>},
    {u"setUTCSeconds", SetFields<kSeconds, kMs, true>},
    {u"setUTCMilliseconds", SetFields<kMs, kMs, true>},
    {u"getTime", GetTime},
    {u"setTime", SetTime},
    {u"getTimezoneOffset", GetTimezoneOffset},
    {u"toString", ToStringMethod},
    {u"setYear", SetYear},
    {u"valueOf", ValueOf},
};
const BuiltinMethod kStatics[] = {{u"UTC", Utc}};

}  // namespace

void InstallDate(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  Object* ctor = DefineClass(m, u"Date", DateCall, DateConstruct, proto);
  DefineMethods(m, ctor, kStatics);
}

}  // namespace parlo::avm1

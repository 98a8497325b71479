#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/global_functions.h"

namespace parlo::avm1 {

namespace {

// "a=1&b=2": each name and value unescaped, "+" as a space; later names replace earlier ones.
void Decode(Machine& m, Object* o, std::u16string_view text) {
  auto unescape = [&](std::u16string_view part) {
    std::u16string s(part);
    for (char16_t& c : s)
      if (c == u'+') c = u' ';
    return Unescape(s, m.Version());
  };
  while (!text.empty()) {
    size_t amp = text.find(u'&');
    std::u16string_view pair = text.substr(0, amp);
    text = amp == std::u16string_view::npos ? std::u16string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    size_t eq = pair.find(u'=');
    std::u16string name = unescape(pair.substr(0, eq));
    std::u16string value = eq == std::u16string_view::npos ? std::u16string() : unescape(pair.substr(eq + 1));
    m.Set(o, name, Value(value));
  }
}

Value LoadVarsCall(NativeCall&) { return Value(); }
Value DecodeMethod(NativeCall& c) {
  if (c.self && c.Count()) Decode(c.machine, c.self, c.machine.Str(c.Arg(0)));
  return Value();
}
// The enumerable properties that are not functions, in for..in order, escaped.
Value ToStringMethod(NativeCall& c) {
  if (!c.self) return Value();
  std::vector<std::u16string> names = c.machine.EnumerableNames(c.self);
  std::u16string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    Value v = c.machine.Get(c.self, *it);
    if (v.IsObject() && v.AsObject()->IsFunction()) continue;
    if (!out.empty()) out += u'&';
    out += Escape(*it, c.machine.Version()) + u"=" + Escape(c.machine.Str(v), c.machine.Version());
  }
  return Value(out);
}
Value Load(NativeCall& c) {
  if (!c.self || c.Count() == 0) return Value(false);
  c.self->Put(u"loaded", Value(false), property_flags::DontEnum, c.machine.CaseSensitive());
  c.machine.LoadData(c.self, c.machine.Str(c.Arg(0)));
  return Value(true);
}
// The variables go with the request; a resource handler answers reads only, so the answer is the
// same as a load's.
Value SendAndLoad(NativeCall& c) {
  if (!c.self || c.Count() < 2 || !c.Arg(1).IsObject()) return Value(false);
  Object* target = c.Arg(1).AsObject();
  target->Put(u"loaded", Value(false), property_flags::DontEnum, c.machine.CaseSensitive());
  c.machine.LoadData(target, c.machine.Str(c.Arg(0)));
  return Value(true);
}
Value Send(NativeCall& c) { return Value(c.self && c.Count() > 0); }
Value AddRequestHeader(NativeCall&) { return Value(); }
Value BytesLoaded(NativeCall& c) { return c.self ? c.machine.Get(c.self, u"_bytesLoaded") : Value(); }
Value BytesTotal(NativeCall& c) { return c.self ? c.machine.Get(c.self, u"_bytesTotal") : Value(); }
Value OnLoad(NativeCall&) { return Value(); }
// The text, or undefined when the load failed.
Value OnData(NativeCall& c) {
  if (!c.self) return Value();
  Value success(false);
  if (!c.Arg(0).IsUndefined()) {
    Decode(c.machine, c.self, c.machine.Str(c.Arg(0)));
    success = Value(true);
  }
  c.self->Put(u"loaded", success, property_flags::DontEnum, c.machine.CaseSensitive());
  c.machine.CallMethod(c.self, u"onLoad", std::span<const Value>(&success, 1));
  return Value();
}

const BuiltinMethod kPrototype[] = {
    {u"load", Load},
    {u"send", Send},
    {u"sendAndLoad", SendAndLoad},
    {u"decode", DecodeMethod},
    {u"toString", ToStringMethod},
    {u"getBytesLoaded", BytesLoaded},
    {u"getBytesTotal", BytesTotal},
    {u"addRequestHeader", AddRequestHeader},
    {u"onLoad", OnLoad},
    {u"onData", OnData},
};

}  // namespace

void InstallLoadVars(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  proto->Put(u"contentType", Value(u"application/x-www-form-urlencoded"), property_flags::DontEnum);
  DefineClass(m, u"LoadVars", LoadVarsCall, nullptr, proto);
}

}  // namespace parlo::avm1

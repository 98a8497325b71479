/*
 * Turns the properties of a script object into "a=1&b=2" text and back, for the LoadVars class.
 * Text that arrives reaches ReceiveData through onData, which is handed Decode as its parser; a
 * script can run the same parser through decode. toString goes the other way and escapes what
 * Decode unescapes. The methods that load and send are defined elsewhere and just listed in the
 * prototype's table.
 */
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/data_load.h"
#include "engine/avm1/global_functions.h"

namespace parlo::avm1 {

namespace {

// "a=1&b=2": each name and value unescaped, "+" as a space; later names replace earlier ones.
void Decode(Machine& m, Object* o, const std::u16string& all) {
  // The view points into `all`, so `all` has to stay alive and unchanged for the whole loop;
  // `unescape` works on its own copy of each part.
  std::u16string_view text = all;
  auto unescape = [&](std::u16string_view part) {
    std::u16string s(part);
    // Plus signs become spaces before unescaping, so a plus that was sent escaped is still a plus
    // in the result.
    for (char16_t& c : s)
      if (c == u'+') c = u' ';
    return Unescape(s, m.Version());
  };
  while (!text.empty()) {
    size_t amp = text.find(u'&');
    std::u16string_view pair = text.substr(0, amp);
    // The rest is cut off before the empty pair is skipped, or the loop would not end on
    // "a=1&&b=2".
    text = amp == std::u16string_view::npos ? std::u16string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    // The first "=" splits the pair: "a=b=c" sets a to "b=c", and a bare "a" sets a to the empty
    // string.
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
  // EnumerableNames lists the names in the reverse of for..in order, hence the walk from the back.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    Value v = c.machine.Get(c.self, *it);
    if (v.IsObject() && v.AsObject()->IsFunction()) continue;
    // The separator is added after functions have been skipped and once there is text before it,
    // so a skipped member leaves no stray "&".
    if (!out.empty()) out += u'&';
    out += Escape(*it, c.machine.Version()) + u"=" + Escape(c.machine.Str(v), c.machine.Version());
  }
  return Value(out);
}
Value OnLoad(NativeCall&) { return Value(); }
Value OnData(NativeCall& c) { return ReceiveData(c, Decode); }

const BuiltinMethod kPrototype[] = {
    {u"load", LoadMethod},
    {u"send", SendMethod},
    {u"sendAndLoad", SendAndLoadMethod},
    {u"decode", DecodeMethod},
    {u"toString", ToStringMethod},
    {u"getBytesLoaded", GetBytesLoadedMethod},
    {u"getBytesTotal", GetBytesTotalMethod},
    {u"addRequestHeader", AddRequestHeaderMethod},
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

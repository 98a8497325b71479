// SharedObject: local shared objects kept in memory for the player's life. A screen saver writes
// nothing to disk for a movie, so flush succeeds without storing anything further.
#include <map>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// The objects getLocal made, by name and path; kept on SharedObject's prototype.
struct Store final : HostData {
  std::map<std::u16string, Object*> objects;
  void Trace(stage::Tracer& t) const override {
    for (const auto& [key, o] : objects) t.Mark(o);
  }
};

Store& StoreOf(Machine& m) {
  Object* proto = m.Prototype(u"SharedObject");
  if (!proto->HostAs<Store>()) proto->host = std::make_unique<Store>();
  return *proto->HostAs<Store>();
}

// Names the original refuses: empty, or with a character that has a meaning in a path or URL.
bool ValidName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name)
    if (std::u16string_view(u"~%&\\;:\"',<>?# ").find(c) != std::u16string_view::npos) return false;
  return true;
}

Value GetLocal(NativeCall& c) {
  Machine& m = c.machine;
  if (c.Count() == 0) return Value(Null{});
  std::u16string name = m.Str(c.Arg(0));
  if (!ValidName(name)) return Value(Null{});
  std::u16string path = c.Arg(1).IsUndefined() ? u"" : m.Str(c.Arg(1));
  Store& store = StoreOf(m);
  std::u16string key = path + u'\n' + name;
  auto it = store.objects.find(key);
  if (it != store.objects.end()) return Value(it->second);
  Object* so = m.Make(m.Prototype(u"SharedObject"));
  so->Put(u"data", Value(m.NewObject()), property_flags::DontDelete);
  store.objects[key] = so;
  return Value(so);
}
Value Flush(NativeCall& c) { return c.self ? Value(true) : Value(); }
Value Clear(NativeCall& c) {
  if (c.self) c.self->Put(u"data", Value(c.machine.NewObject()), property_flags::DontDelete);
  return Value();
}
// The size of the data as the names and texts of its properties, a stand-in for the stored form.
Value GetSize(NativeCall& c) {
  if (!c.self) return Value();
  Value data = c.machine.Get(c.self, u"data");
  double size = 0;
  if (data.IsObject())
    for (const std::u16string& name : c.machine.EnumerableNames(data.AsObject()))
      size += double(name.size() + c.machine.Str(c.machine.Get(data.AsObject(), name)).size() + 2);
  return Value(size);
}
Value Nothing(NativeCall&) { return Value(); }
// Remote shared objects need a server; there is none.
Value False(NativeCall&) { return Value(false); }
Value GetRemote(NativeCall&) { return Value(Null{}); }
Value SharedObjectCall(NativeCall&) { return Value(); }

const BuiltinMethod kPrototype[] = {
    {u"flush", Flush},   {u"clear", Clear},  {u"getSize", GetSize}, {u"close", Nothing},
    {u"connect", False}, {u"send", Nothing}, {u"setFps", Nothing},
};
const BuiltinMethod kStatics[] = {{u"getLocal", GetLocal}, {u"getRemote", GetRemote}};

}  // namespace

void InstallSharedObject(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  Object* ctor = DefineClass(m, u"SharedObject", SharedObjectCall, nullptr, proto);
  DefineMethods(m, ctor, kStatics);
}

}  // namespace parlo::avm1

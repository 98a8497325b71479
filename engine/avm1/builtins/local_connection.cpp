// LocalConnection between the connections of this player: a message goes out when the script
// that sends it has ended, its arguments copied as the wire format would carry them.
#include <map>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/xml_node.h"

namespace parlo::avm1 {

namespace {

// The receivers by connection name (compared without case); kept on LocalConnection's prototype.
struct Registry final : HostData {
  std::map<std::u16string, Object*> receivers;
  void Trace(stage::Tracer& t) const override {
    for (const auto& [name, o] : receivers) t.Mark(o);
  }
};

Registry& RegistryOf(Machine& m) {
  Object* proto = m.Prototype(u"LocalConnection");
  if (!proto->HostAs<Registry>()) proto->host = std::make_unique<Registry>();
  return *proto->HostAs<Registry>();
}

std::u16string Key(std::u16string name) {
  for (char16_t& c : name) c = FoldCase(c);
  return name;
}

// What arrives of a value sent: dates and XML documents as themselves, arrays and objects by
// their enumerable properties, functions as empty objects, clips as undefined. A value met
// again arrives as the same copy.
class Copier {
 public:
  explicit Copier(Machine& m) : m_(m) {}

  Value Copy(const Value& v, int depth = 0) {
    if (!v.IsObject()) return v;
    Object* o = v.AsObject();
    if (auto it = done_.find(o); it != done_.end()) return Value(it->second);
    if (o->display || depth > 64) return Value();
    if (o->cls == ObjectClass::Date) {
      Object* d = m_.Make(m_.Prototype(u"Date"), ObjectClass::Date);
      d->primitive = o->primitive;
      return Value(done_[o] = d);
    }
    if (XmlNodeOf(o) && Inherits(v, m_.Prototype(u"XML"))) {
      Value text = m_.CallMethod(o, u"toString", {});
      Value made =
          m_.Construct(Value(m_.Get(m_.Prototype(u"XML"), u"constructor")), std::span<const Value>(&text, 1));
      if (made.IsObject()) done_[o] = made.AsObject();
      return made;
    }
    if (o->IsFunction()) return Value(done_[o] = m_.NewObject());
    if (o->cls == ObjectClass::Array) {
      Object* copy = m_.NewArray();
      done_[o] = copy;
      for (const Value& e : o->elements) copy->elements.push_back(Copy(e, depth + 1));
      return Value(copy);
    }
    Object* copy = m_.NewObject();
    done_[o] = copy;
    std::vector<std::u16string> names = m_.EnumerableNames(o);
    for (auto it = names.rbegin(); it != names.rend(); ++it) copy->Put(*it, Copy(m_.Get(o, *it), depth + 1));
    return Value(copy);
  }

 private:
  Machine& m_;
  std::map<Object*, Object*> done_;
};

void Status(Machine& m, Object* sender, const char16_t* level) {
  Object* event = m.NewObject();
  event->Put(u"level", Value(level));
  Value arg(event);
  m.CallMethod(sender, u"onStatus", std::span<const Value>(&arg, 1));
}

// Delivery, run as a one-off timer: sender, connection name, method name, arguments array.
Value Deliver(NativeCall& c) {
  Machine& m = c.machine;
  Object* sender = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  auto it = RegistryOf(m).receivers.find(Key(m.Str(c.Arg(1))));
  if (it == RegistryOf(m).receivers.end()) {
    if (sender) Status(m, sender, u"error");
    return Value();
  }
  Object* receiver = it->second;
  std::vector<Value> args = c.Arg(3).IsObject() ? c.Arg(3).AsObject()->elements : std::vector<Value>{};
  m.CallMethod(receiver, m.Str(c.Arg(2)), args);
  if (sender) Status(m, sender, u"status");
  return Value();
}

Value LocalConnectionCall(NativeCall&) { return Value(); }
Value Connect(NativeCall& c) {
  if (!c.self || c.Count() == 0 || !c.Arg(0).IsString() || c.Arg(0).AsString().empty()) return Value(false);
  Registry& r = RegistryOf(c.machine);
  std::u16string key = Key(c.Arg(0).AsString());
  if (r.receivers.count(key)) return Value(false);
  for (const auto& [name, o] : r.receivers)
    if (o == c.self) return Value(false);  // one name a connection
  r.receivers[key] = c.self;
  return Value(true);
}
Value Close(NativeCall& c) {
  Registry& r = RegistryOf(c.machine);
  for (auto it = r.receivers.begin(); it != r.receivers.end();)
    it = it->second == c.self ? r.receivers.erase(it) : std::next(it);
  return Value();
}
Value Send(NativeCall& c) {
  if (!c.self || c.Count() < 2) return Value(false);
  Copier copier(c.machine);
  std::vector<Value> args;
  for (size_t i = 2; i < c.Count(); ++i) args.push_back(copier.Copy(c.Arg(i)));
  Machine::Interval later;
  later.function = Value(c.machine.NewNative(Deliver));
  later.args = {Value(c.self), c.Arg(0), c.Arg(1), Value(c.machine.NewArray(std::move(args)))};
  later.once = true;
  return Value(c.machine.AddInterval(std::move(later)) != 0);
}
Value Domain(NativeCall&) { return Value(u"localhost"); }

const BuiltinMethod kPrototype[] = {
    {u"connect", Connect},
    {u"send", Send},
    {u"close", Close},
    {u"domain", Domain},
};

}  // namespace

void InstallLocalConnection(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineClass(m, u"LocalConnection", LocalConnectionCall, nullptr, proto);
}

}  // namespace parlo::avm1

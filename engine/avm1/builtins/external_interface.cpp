// flash.external.ExternalInterface: calls out to the container and callbacks the container may
// call in. The container is the machine's ExternalHost; without one nothing is available.
#include <algorithm>
#include <vector>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

bool IsFunction(const Value& v) { return v.IsObject() && v.AsObject()->IsFunction(); }

Value Available(NativeCall& c) {
  return Value(c.machine.externalHost && c.machine.externalHost->Available());
}

// The control is not inside a page, so no element id names it.
Value ObjectId(NativeCall&) { return Value(Null{}); }

// call(name, ...): the container's answer, or null when it did not answer.
Value CallOut(NativeCall& c) {
  ExternalHost* host = c.machine.externalHost;
  if (c.Count() == 0 || !host || !host->Available()) return Value(Null{});
  std::u16string name = c.machine.Str(c.Arg(0));
  std::optional<Value> answer = host->Call(c.machine, name, c.args.subspan(1));
  return answer ? std::move(*answer) : Value(Null{});
}

// addCallback(name, instance, method): true once the container can call `name`.
Value AddCallback(NativeCall& c) {
  ExternalHost* host = c.machine.externalHost;
  if (c.Count() < 3 || !host || !host->Available() || !IsFunction(c.Arg(2))) return Value(false);
  std::u16string name = c.machine.Str(c.Arg(0));
  if (name.empty()) return Value(false);
  c.machine.externalCallbacks[name] = ExternalCallback{c.Arg(1), c.Arg(2)};
  return Value(true);
}

// The helpers that read an answer's XML tree (XMLNode objects, or anything shaped like them) back
// into script values: a node's nodeName says its kind, its firstChild holds a scalar's text, and
// "property" children with an id attribute hold an array's or object's members.
Value NodeToValue(Machine& m, const Value& node);

std::vector<Value> ChildNodes(Machine& m, const Value& node) {
  std::vector<Value> out;
  if (!node.IsObject()) return out;
  Value children = m.Get(node.AsObject(), u"childNodes");
  if (!children.IsObject()) return out;
  Object* list = children.AsObject();
  // A made-up node may claim any length; no real answer has a million members.
  double n = std::min(m.Num(m.Get(list, u"length")), 1e6);
  for (double i = 0; i < n; ++i) out.push_back(m.Get(list, m.Str(Value(i))));
  return out;
}

// Fills `target` with the members of the node's "property" children.
void ReadProperties(Machine& m, const Value& node, Object* target) {
  for (const Value& child : ChildNodes(m, node)) {
    if (!child.IsObject()) continue;
    Value name = m.Get(child.AsObject(), u"nodeName");
    if (!name.IsString() || name.AsString() != u"property") continue;
    Value attributes = m.Get(child.AsObject(), u"attributes");
    std::u16string id = attributes.IsObject() ? m.Str(m.Get(attributes.AsObject(), u"id")) : u"undefined";
    m.Set(target, id, NodeToValue(m, m.Get(child.AsObject(), u"firstChild")));
  }
}

Value NodeToValue(Machine& m, const Value& node) {
  if (!node.IsObject()) return Value();
  Value kind = m.Get(node.AsObject(), u"nodeName");
  // A text or a String object names the kind, case and all; other objects name none, whatever
  // their toString says.
  if (kind.IsObject() && kind.AsObject()->cls == ObjectClass::String) kind = kind.AsObject()->primitive;
  if (!kind.IsString()) return Value();
  const std::u16string& k = kind.AsString();
  auto text = [&] { return m.Str(m.Get(node.AsObject(), u"firstChild")); };
  if (k == u"null") return Value(Null{});
  if (k == u"true") return Value(true);
  if (k == u"false") return Value(false);
  if (k == u"string") return Value(text());
  if (k == u"number") return Value(m.Num(Value(text())));
  if (k == u"array" || k == u"object") {
    Object* o = k == u"array" ? m.NewArray() : m.NewObject();
    ReadProperties(m, node, o);
    return Value(o);
  }
  return Value();
}

Value ToAs(NativeCall& c) { return NodeToValue(c.machine, c.Arg(0)); }
Value ArrayToAs(NativeCall& c) {
  Object* a = c.machine.NewArray();
  ReadProperties(c.machine, c.Arg(0), a);
  return Value(a);
}
Value ObjectToAs(NativeCall& c) {
  Object* o = c.machine.NewObject();
  ReadProperties(c.machine, c.Arg(0), o);
  return Value(o);
}
// The <arguments> node of a call in: each child is one argument.
Value ArgumentsToAs(NativeCall& c) {
  std::vector<Value> args;
  for (const Value& child : ChildNodes(c.machine, c.Arg(0))) args.push_back(NodeToValue(c.machine, child));
  return Value(c.machine.NewArray(std::move(args)));
}

Value NoConstruct(NativeCall&) { return Value(); }

const BuiltinMethod kStatics[] = {
    {u"addCallback", AddCallback}, {u"call", CallOut},           {u"_toAS", ToAs},
    {u"_arrayToAS", ArrayToAs},    {u"_objectToAS", ObjectToAs}, {u"_argumentsToAS", ArgumentsToAs},
};

}  // namespace

void InstallExternalInterface(Machine& m) {
  using namespace property_flags;
  Object* external = PackageObject(m, u"flash.external");
  Object* prototype = m.NewObject();
  Object* ctor = m.NewNative(NoConstruct, NoConstruct);
  ctor->Put(u"prototype", Value(prototype), DontEnum | DontDelete);
  prototype->Put(u"constructor", Value(ctor), DontEnum | DontDelete);
  DefineMethods(m, ctor, kStatics);
  const std::pair<const char16_t*, NativeFunction> getters[] = {{u"available", Available},
                                                                {u"objectID", ObjectId}};
  for (const auto& [name, getter] : getters) {
    Property& p = ctor->Put(name, Value(), DontEnum | DontDelete | ReadOnly);
    p.getter = m.NewNative(getter);
  }
  external->Put(u"ExternalInterface", Value(ctor), 0);
}

}  // namespace parlo::avm1

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/xml_node.h"

namespace parlo::avm1 {

namespace {

void Parse(Machine& m, Object* self, const std::u16string& text) {
  XmlTree tree = ParseXml(text, m.Bool(m.Get(self, u"ignoreWhite")));
  Value idMap = m.Version() >= 8 ? m.Get(self, u"idMap") : Value();
  BuildXmlChildren(m, self, tree, idMap.IsObject() ? idMap.AsObject() : nullptr);
  // What the load and the parse leave on the document is not enumerable.
  constexpr uint16_t kHidden = property_flags::DontEnum;
  if (tree.hasXmlDecl) self->Put(u"xmlDecl", Value(tree.xmlDecl), kHidden, m.CaseSensitive());
  if (tree.hasDoctype) self->Put(u"docTypeDecl", Value(tree.doctype), kHidden, m.CaseSensitive());
  self->Put(u"status", Value(double(int(tree.status))), kHidden, m.CaseSensitive());
}

Value XmlCall(NativeCall& c) {
  if (!c.self) return Value();
  InitXmlNode(c.machine, c.self, kXmlElement, Value(Null{}));
  if (c.machine.Version() >= 8) c.self->Put(u"idMap", Value(c.machine.NewObject()), property_flags::DontEnum);
  if (c.Count() && !c.Arg(0).IsUndefined() && !c.Arg(0).IsNull())
    Parse(c.machine, c.self, c.machine.Str(c.Arg(0)));
  return Value();
}

Value ParseXmlMethod(NativeCall& c) {
  if (XmlNodeOf(c.self)) Parse(c.machine, c.self, c.machine.Str(c.Arg(0)));
  return Value();
}
Value CreateElement(NativeCall& c) {
  return Value(NewXmlNode(c.machine, kXmlElement, Value(c.machine.Str(c.Arg(0)))));
}
Value CreateTextNode(NativeCall& c) {
  return Value(NewXmlNode(c.machine, kXmlText, Value(c.machine.Str(c.Arg(0)))));
}
Value Load(NativeCall& c) {
  if (!c.self || c.Count() == 0) return Value(false);
  c.self->Put(u"loaded", Value(false), property_flags::DontEnum, c.machine.CaseSensitive());
  c.machine.LoadData(c.self, c.machine.Str(c.Arg(0)));
  return Value(true);
}
Value SendAndLoad(NativeCall& c) {
  if (!c.self || c.Count() < 2 || !c.Arg(1).IsObject()) return Value(false);
  Object* target = c.Arg(1).AsObject();
  target->Put(u"loaded", Value(false), property_flags::DontEnum, c.machine.CaseSensitive());
  c.machine.LoadData(target, c.machine.Str(c.Arg(0)));
  return Value(true);
}
// Sending opens a browser window in the original; a player without one sends nothing.
Value Send(NativeCall& c) { return Value(c.self && c.Count() > 0); }
Value AddRequestHeader(NativeCall&) { return Value(); }
Value BytesLoaded(NativeCall& c) { return c.self ? c.machine.Get(c.self, u"_bytesLoaded") : Value(); }
Value BytesTotal(NativeCall& c) { return c.self ? c.machine.Get(c.self, u"_bytesTotal") : Value(); }
// The text, or undefined when the load failed.
Value OnData(NativeCall& c) {
  if (!c.self) return Value();
  Value success(false);
  if (!c.Arg(0).IsUndefined()) {
    Parse(c.machine, c.self, c.machine.Str(c.Arg(0)));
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
    {u"onData", OnData},
    {u"getBytesLoaded", BytesLoaded},
    {u"getBytesTotal", BytesTotal},
    {u"addRequestHeader", AddRequestHeader},
    {u"createElement", CreateElement},
    {u"createTextNode", CreateTextNode},
    {u"parseXML", ParseXmlMethod},
};

}  // namespace

void InstallXml(Machine& m) {
  Object* proto = m.Make(m.Prototype(u"XMLNode"));
  DefineMethods(m, proto, kPrototype);
  proto->Put(u"contentType", Value(u"application/x-www-form-urlencoded"), property_flags::DontEnum);
  proto->Put(u"ignoreWhite", Value(false), property_flags::DontEnum);
  DefineClass(m, u"XML", XmlCall, nullptr, proto);
}

}  // namespace parlo::avm1

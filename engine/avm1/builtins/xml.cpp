/*
 * Builds the XML document class on top of XMLNode: a document is an element node without a name
 * whose children are the parsed tree. Text from the constructor, from parseXML and from onData
 * goes through Parse, which replaces the children and records the status, declaration and doctype
 * on the object. Creating elements and text nodes is left to NewXmlNode.
 */
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/data_load.h"
#include "engine/avm1/builtins/xml_node.h"

namespace parlo::avm1 {

namespace {

void Parse(Machine& m, Object* self, const std::u16string& text) {
  // ignoreWhite is read at each parse, so a script has to set it before the text arrives.
  XmlTree tree = ParseXml(text, m.Bool(m.Get(self, u"ignoreWhite")));
  // Before version 8 no id map is filled; a script that overwrote idMap with something other than
  // an object turns it off too.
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
  // Has to run before Parse, since BuildXmlChildren does nothing on an object without node data.
  // The null name marks the document: it is written without tags of its own.
  InitXmlNode(c.machine, c.self, kXmlElement, Value(Null{}));
  if (c.machine.Version() >= 8) c.self->Put(u"idMap", Value(c.machine.NewObject()), property_flags::DontEnum);
  if (c.Count() && !c.Arg(0).IsUndefined() && !c.Arg(0).IsNull())
    Parse(c.machine, c.self, c.machine.Str(c.Arg(0)));
  return Value();
}

Value ParseXmlMethod(NativeCall& c) {
  // An object that is not an XML node is left alone, before its argument is even converted.
  if (XmlNodeOf(c.self)) Parse(c.machine, c.self, c.machine.Str(c.Arg(0)));
  return Value();
}
Value CreateElement(NativeCall& c) {
  return Value(NewXmlNode(c.machine, kXmlElement, Value(c.machine.Str(c.Arg(0)))));
}
Value CreateTextNode(NativeCall& c) {
  return Value(NewXmlNode(c.machine, kXmlText, Value(c.machine.Str(c.Arg(0)))));
}
Value OnData(NativeCall& c) { return ReceiveData(c, Parse); }

const BuiltinMethod kPrototype[] = {
    {u"load", LoadMethod},
    {u"send", SendMethod},
    {u"sendAndLoad", SendAndLoadMethod},
    {u"onData", OnData},
    {u"getBytesLoaded", GetBytesLoadedMethod},
    {u"getBytesTotal", GetBytesTotalMethod},
    {u"addRequestHeader", AddRequestHeaderMethod},
    {u"createElement", CreateElement},
    {u"createTextNode", CreateTextNode},
    {u"parseXML", ParseXmlMethod},
};

}  // namespace

void InstallXml(Machine& m) {
  // Documents inherit the node methods from here, so InstallXmlNode has to run first.
  Object* proto = m.Make(m.Prototype(u"XMLNode"));
  DefineMethods(m, proto, kPrototype);
  proto->Put(u"contentType", Value(u"application/x-www-form-urlencoded"), property_flags::DontEnum);
  proto->Put(u"ignoreWhite", Value(false), property_flags::DontEnum);
  DefineClass(m, u"XML", XmlCall, nullptr, proto);
}

}  // namespace parlo::avm1

/*
 * Keeps XML trees as script objects whose host data holds the name or value, the attributes, the
 * parent and the children. InsertXmlNode and DetachXmlNode make the changes to the structure, and
 * they keep the parent link, the child list and the array scripts see in step. BuildXmlChildren
 * turns a parsed tree into nodes and XmlNodeText turns nodes back into text. The script methods
 * and properties that follow are mostly thin wrappers around these.
 */
#include "engine/avm1/builtins/xml_node.h"

#include <algorithm>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

// The parent is marked as well as the children, so holding one node keeps its entire tree alive.
void XmlNodeData::Trace(stage::Tracer& t) const {
  t.Mark(attributes);
  t.Mark(parent);
  t.Mark(childArray);
  for (Object* c : children) t.Mark(c);
}

// Also the test for whether an object is an XML node: null for no object and for one without this
// host data.
XmlNodeData* XmlNodeOf(Object* o) { return o ? o->HostAs<XmlNodeData>() : nullptr; }

// `text` becomes the name of an element and the value of a node of another type; the other of the
// two is null. Any host data already there is replaced, and its child list goes with it.
XmlNodeData& InitXmlNode(Machine& m, Object* o, int type, Value text) {
  auto data = std::make_unique<XmlNodeData>();
  data->type = type;
  data->name = type == kXmlElement ? std::move(text) : Value(Null{});
  data->value = type == kXmlElement ? Value(Null{}) : std::move(text);
  data->attributes = m.NewObject();
  // Taken before the move. Moving the unique_ptr does not move the data itself, so the reference
  // stays valid.
  XmlNodeData& d = *data;
  o->host = std::move(data);
  return d;
}

// Nodes take what the script's XMLNode.prototype is at the time, so a movie may give every node of
// a parse its own class.
Object* NewXmlNode(Machine& m, int type, Value text) {
  // When a script has replaced the class or its prototype with something that is no object, the
  // built-in prototype serves instead.
  Value proto = m.GetValue(m.Get(m.global, u"XMLNode"), u"prototype");
  Object* o = m.Make(proto.IsObject() ? proto.AsObject() : m.Prototype(u"XMLNode"));
  InitXmlNode(m, o, type, std::move(text));
  return o;
}

namespace {

// Rebuilds the array behind childNodes from the true child list. It is refilled in place, so a
// script that holds the array sees later changes. Until childNodes is first read there is no array
// and nothing to do.
void SyncChildArray(XmlNodeData& d) {
  if (!d.childArray) return;
  d.childArray->holes.clear();  // what a script wrote into the array goes
  d.childArray->elements.assign(d.children.size(), Value());
  for (size_t i = 0; i < d.children.size(); ++i) d.childArray->elements[i] = Value(d.children[i]);
}

}  // namespace

void DetachXmlNode(Machine&, Object* child) {
  XmlNodeData* c = XmlNodeOf(child);
  if (!c || !c->parent) return;
  if (XmlNodeData* p = XmlNodeOf(c->parent)) {
    // Only the link between the two is cut; the child keeps its own subtree.
    std::erase(p->children, child);
    SyncChildArray(*p);
  }
  c->parent = nullptr;
}

// Returns false, with both trees unchanged, when either object is no node or the move is not
// possible.
bool InsertXmlNode(Machine& m, Object* parent, Object* child, size_t index) {
  XmlNodeData* p = XmlNodeOf(parent);
  XmlNodeData* c = XmlNodeOf(child);
  if (!p || !c) return false;
  // A node already in this one stays where it is; one of another tree moves here.
  if (c->parent == parent) return false;
  // Walks from the new parent up to its root. Meeting the child there, or the child being the
  // parent itself, would close a loop that a walk of the tree could not leave.
  for (Object* a = parent; a; a = XmlNodeOf(a) ? XmlNodeOf(a)->parent : nullptr)
    if (a == child) return false;
  // The child cannot be in this parent's list at this point, so detaching it does not shift the
  // index the caller worked out.
  DetachXmlNode(m, child);
  // Callers pass SIZE_MAX to append: with 3 children it becomes 3, the end of the list.
  index = std::min(index, p->children.size());
  p->children.insert(p->children.begin() + std::ptrdiff_t(index), child);
  c->parent = parent;
  SyncChildArray(*p);
  return true;
}

namespace {

// Works depth first in document order. With an id map, an element that has an attribute named
// exactly "id" is entered there under the attribute's value.
void Build(Machine& m, Object* parent, const std::vector<XmlTree::Node>& nodes, Object* idMap) {
  for (const XmlTree::Node& n : nodes) {
    Object* o = NewXmlNode(m, n.element ? kXmlElement : kXmlText, Value(n.text));
    XmlNodeData& d = *XmlNodeOf(o);
    for (const auto& [name, value] : n.attributes) {
      d.attributes->Put(name, Value(value));
      if (idMap && name == u"id") idMap->Put(value, Value(o));
    }
    // The node joins the tree before its own children are built, so what has been built is linked
    // to the document at each step.
    InsertXmlNode(m, parent, o, SIZE_MAX);
    Build(m, o, n.children, idMap);
  }
}

}  // namespace

// Detaches the old children one at a time instead of clearing the list, so that each loses its
// parent link and a script that still holds one has a separate tree. Detaching from the back
// leaves the others in place.
void BuildXmlChildren(Machine& m, Object* document, const XmlTree& tree, Object* idMap) {
  XmlNodeData* d = XmlNodeOf(document);
  if (!d) return;
  while (!d->children.empty()) DetachXmlNode(m, d->children.back());
  Build(m, document, tree.nodes, idMap);
}

namespace {

void Write(Machine& m, Object* node, std::u16string& out, int depth) {
  XmlNodeData* d = XmlNodeOf(node);
  // Bounds the recursion: nodes more than 256 levels below the start are left out of the text.
  if (!d || depth > 256) return;
  // Each type other than an element is written as escaped text, and a null value writes nothing.
  if (d->type != kXmlElement) {
    if (!d->value.IsNull()) out += EscapeXml(m.Str(d->value));
    return;
  }
  // An element without a name, such as a document, adds no tags and writes just its children.
  bool named = !d->name.IsNull() && !d->name.IsUndefined();
  if (named) {
    out += u'<';
    out += m.Str(d->name);
    for (const std::u16string& a : m.EnumerableNames(d->attributes)) {
      out += u' ';
      out += a;
      out += u"=\"";
      out += EscapeXml(m.Str(m.Get(d->attributes, a)));
      out += u'"';
    }
    // An element without children is written as `<a />`, with a space before the slash; one with
    // children gets a closing tag below.
    if (d->children.empty()) {
      out += u" />";
      return;
    }
    out += u'>';
  }
  for (Object* c : d->children) Write(m, c, out, depth + 1);
  if (named) {
    out += u"</";
    out += m.Str(d->name);
    out += u'>';
  }
}

}  // namespace

std::u16string XmlNodeText(Machine& m, Object* node) {
  std::u16string out;
  Write(m, node, out, 0);
  return out;
}

namespace {

// A missing relative is null to scripts, while undefined means that `self` is no node.
Value NodeValue(Object* o) { return o ? Value(o) : Value(Null{}); }

Value XmlNodeCall(NativeCall& c) {
  // With fewer than two arguments no node data is attached, so an object that had none answers
  // undefined from the properties below.
  if (!c.self || c.Count() < 2) return Value();
  int type = int(c.machine.Num(c.Arg(0)));
  InitXmlNode(c.machine, c.self, type, Value(c.machine.Str(c.Arg(1))));
  return Value();
}

// Declares `d`, the node data of `self`, or leaves the calling function with undefined. It expects
// the NativeCall to be named `c`.
#define NODE                          \
  XmlNodeData* d = XmlNodeOf(c.self); \
  if (!d) return Value();

Value GetAttributes(NativeCall& c) {
  NODE;
  return Value(d->attributes);
}
Value SetAttributes(NativeCall& c) {
  NODE;
  // The script's object is used itself, not copied, so later changes to it show in the node. Other
  // values are ignored.
  if (c.Arg(0).IsObject()) d->attributes = c.Arg(0).AsObject();
  return Value();
}
Value GetChildNodes(NativeCall& c) {
  NODE;
  // The array is made on first use and kept, so repeated reads give the same object.
  if (!d->childArray) {
    d->childArray = c.machine.NewArray();
    SyncChildArray(*d);
  }
  return Value(d->childArray);
}
Value GetFirstChild(NativeCall& c) {
  NODE;
  return NodeValue(d->children.empty() ? nullptr : d->children.front());
}
Value GetLastChild(NativeCall& c) {
  NODE;
  return NodeValue(d->children.empty() ? nullptr : d->children.back());
}
// Finds the node's place in its parent's list by a linear search, so stepping through n siblings
// this way costs on the order of n squared.
Object* Sibling(Object* self, XmlNodeData& d, int step) {
  XmlNodeData* p = XmlNodeOf(d.parent);
  if (!p) return nullptr;
  auto it = std::find(p->children.begin(), p->children.end(), self);
  if (it == p->children.end()) return nullptr;
  std::ptrdiff_t i = (it - p->children.begin()) + step;
  // The sign is tested before the cast: for the first child a step of -1 gives -1, which as a
  // size_t would be huge.
  return i >= 0 && size_t(i) < p->children.size() ? p->children[size_t(i)] : nullptr;
}
Value GetNextSibling(NativeCall& c) {
  NODE;
  return NodeValue(Sibling(c.self, *d, 1));
}
Value GetPreviousSibling(NativeCall& c) {
  NODE;
  return NodeValue(Sibling(c.self, *d, -1));
}
Value GetParentNode(NativeCall& c) {
  NODE;
  return NodeValue(d->parent);
}
Value GetNodeName(NativeCall& c) {
  NODE;
  return d->name;
}
Value SetNodeName(NativeCall& c) {
  NODE;
  // Null takes the name away, which makes an element write like a document; other values are
  // converted to a string.
  d->name = c.Arg(0).IsNull() ? Value(Null{}) : Value(c.machine.Str(c.Arg(0)));
  return Value();
}
Value GetNodeType(NativeCall& c) {
  NODE;
  return Value(double(d->type));
}
Value GetNodeValue(NativeCall& c) {
  NODE;
  return d->value;
}
Value SetNodeValue(NativeCall& c) {
  NODE;
  d->value = c.Arg(0).IsNull() ? Value(Null{}) : Value(c.machine.Str(c.Arg(0)));
  return Value();
}

// A name's parts around its first colon.
std::u16string NamePart(const Value& name, bool prefix) {
  if (!name.IsString()) return {};
  const std::u16string& n = name.AsString();
  size_t colon = n.find(u':');
  // Without a colon the entire name is the local part and the prefix is empty.
  if (colon == std::u16string::npos) return prefix ? std::u16string() : n;
  // Only the first colon splits: "a:b:c" has the prefix "a" and the local part "b:c".
  return prefix ? n.substr(0, colon) : n.substr(colon + 1);
}
Value GetLocalName(NativeCall& c) {
  NODE;
  // A node without a name, such as a text node, answers null here and not an empty string.
  if (d->name.IsNull()) return d->name;
  return Value(NamePart(d->name, false));
}
Value GetPrefix(NativeCall& c) {
  NODE;
  if (d->name.IsNull()) return d->name;
  return Value(NamePart(d->name, true));
}
// The URI bound to `prefix` ("" for the default namespace) on this node or an ancestor.
Value LookUpNamespace(Machine& m, Object* node, const std::u16string& prefix) {
  // The prefix "s" is looked up as the attribute "xmlns:s", an empty one as plain "xmlns".
  std::u16string attr = prefix.empty() ? u"xmlns" : u"xmlns:" + prefix;
  // Starts at the node itself, so the nearest declaration hides those further out. The guard ends
  // the climb after 1024 levels.
  for (int guard = 0; node && guard < 1024; ++guard) {
    XmlNodeData* d = XmlNodeOf(node);
    if (!d) break;
    if (const Property* p = d->attributes->FindOwn(attr, true)) return Value(m.Str(p->value));
    node = d->parent;
  }
  return Value(Null{});
}
Value GetNamespaceURI(NativeCall& c) {
  NODE;
  if (d->name.IsNull()) return d->name;
  Value uri = LookUpNamespace(c.machine, c.self, NamePart(d->name, true));
  // A prefix that is bound nowhere gives an empty string here, while getNamespaceForPrefix passes
  // on the null.
  return uri.IsNull() ? Value(u"") : uri;
}
Value GetNamespaceForPrefix(NativeCall& c) {
  if (!XmlNodeOf(c.self) || c.Count() == 0) return Value();
  return LookUpNamespace(c.machine, c.self, c.machine.Str(c.Arg(0)));
}
Value GetPrefixForNamespace(NativeCall& c) {
  if (!XmlNodeOf(c.self) || c.Count() == 0) return Value();
  std::u16string uri = c.machine.Str(c.Arg(0));
  // The reverse search: the nearest node with a matching declaration wins, and within a node the
  // first in the order of its properties.
  for (Object* node = c.self; XmlNodeOf(node); node = XmlNodeOf(node)->parent)
    for (const Property& p : XmlNodeOf(node)->attributes->Properties()) {
      if (c.machine.Str(p.value) != uri) continue;
      if (p.name == u"xmlns") return Value(u"");
      // The 6 is the length of "xmlns:", so "xmlns:s" answers "s". Ordinary attributes that happen
      // to hold the same URI are passed over.
      if (p.name.starts_with(u"xmlns:")) return Value(p.name.substr(6));
    }
  return Value(Null{});
}

Value HasChildNodes(NativeCall& c) {
  NODE;
  return Value(!d->children.empty());
}
Value AppendChild(NativeCall& c) {
  // A child that InsertXmlNode refuses is ignored without a sign to the script.
  if (XmlNodeOf(c.self) && c.Arg(0).IsObject())
    InsertXmlNode(c.machine, c.self, c.Arg(0).AsObject(), SIZE_MAX);
  return Value();
}
Value InsertBefore(NativeCall& c) {
  NODE;
  if (!c.Arg(0).IsObject() || !c.Arg(1).IsObject()) return Value();
  Object* before = c.Arg(1).AsObject();
  auto it = std::find(d->children.begin(), d->children.end(), before);
  // The reference node has to be a direct child of this one; otherwise nothing is inserted.
  if (it == d->children.end()) return Value();
  InsertXmlNode(c.machine, c.self, c.Arg(0).AsObject(), size_t(it - d->children.begin()));
  return Value();
}
Value RemoveNode(NativeCall& c) {
  // Does nothing for a node without a parent; a removed node stays usable and can be inserted
  // elsewhere.
  DetachXmlNode(c.machine, c.self);
  return Value();
}
Object* Clone(Machine& m, Object* node, bool deep, int depth) {
  XmlNodeData* d = XmlNodeOf(node);
  // Takes the prototype of the source node and not the current XMLNode.prototype, so a copy keeps
  // the class of its model.
  Object* copy = m.Make(node->proto);
  // Passes on whichever of name and value this type uses, to match how InitXmlNode stores its
  // text.
  XmlNodeData& cd = InitXmlNode(m, copy, d->type, d->type == kXmlElement ? d->name : d->value);
  // The copy meets the attributes the way for..in does, last first.
  const auto& attributes = d->attributes->Properties();
  for (auto p = attributes.rbegin(); p != attributes.rend(); ++p)
    cd.attributes->Put(p->name, p->value, p->flags);
  // The copy starts without a parent and, unless `deep` is set, without children. Nodes at depth
  // 256 are still copied but get no children, which bounds the recursion.
  if (deep && depth < 256)
    for (Object* child : d->children) InsertXmlNode(m, copy, Clone(m, child, true, depth + 1), SIZE_MAX);
  return copy;
}
Value CloneNode(NativeCall& c) {
  if (!XmlNodeOf(c.self)) return Value();
  return Value(Clone(c.machine, c.self, c.machine.Bool(c.Arg(0)), 0));
}
// A document begins with its declaration and doctype.
Value ToStringMethod(NativeCall& c) {
  XmlNodeData* d = XmlNodeOf(c.self);
  if (!d) return Value(u"");
  std::u16string out;
  // An element without a name is taken as the document. The two parts are read as ordinary
  // properties, so what a script assigned to them is written too.
  if (d->type == kXmlElement && d->name.IsNull())
    for (const char16_t* part : {u"xmlDecl", u"docTypeDecl"}) {
      Value v = c.machine.Get(c.self, part);
      if (!v.IsUndefined() && !v.IsNull()) out += c.machine.Str(v);
    }
  return Value(out + XmlNodeText(c.machine, c.self));
}

#undef NODE

const BuiltinMethod kPrototype[] = {
    {u"cloneNode", CloneNode},
    {u"removeNode", RemoveNode},
    {u"insertBefore", InsertBefore},
    {u"appendChild", AppendChild},
    {u"hasChildNodes", HasChildNodes},
    {u"toString", ToStringMethod},
    {u"getNamespaceForPrefix", GetNamespaceForPrefix,
     property_flags::DontEnum | property_flags::DontDelete | property_flags::Version8},
    {u"getPrefixForNamespace", GetPrefixForNamespace,
     property_flags::DontEnum | property_flags::DontDelete | property_flags::Version8},
};
constexpr uint16_t kV8 = property_flags::DontEnum | property_flags::DontDelete | property_flags::Version8;
const BuiltinProperty kProperties[] = {
    {u"nodeType", GetNodeType},
    {u"nodeValue", GetNodeValue, SetNodeValue},
    {u"nodeName", GetNodeName, SetNodeName},
    {u"attributes", GetAttributes, SetAttributes},
    {u"childNodes", GetChildNodes},
    {u"parentNode", GetParentNode},
    {u"firstChild", GetFirstChild},
    {u"lastChild", GetLastChild},
    {u"previousSibling", GetPreviousSibling},
    {u"nextSibling", GetNextSibling},
    {u"prefix", GetPrefix, nullptr, kV8},
    {u"localName", GetLocalName, nullptr, kV8},
    {u"namespaceURI", GetNamespaceURI, nullptr, kV8},
};

}  // namespace

// Has to run before InstallXml, whose prototype is made from this one.
void InstallXmlNode(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineProperties(m, proto, kProperties);
  DefineClass(m, u"XMLNode", XmlNodeCall, nullptr, proto);
}

}  // namespace parlo::avm1

// XMLNode's native state and the tree operations XML shares with it.
#pragma once
#include <string>
#include <vector>

#include "engine/avm1/machine.h"
#include "engine/avm1/xml_parser.h"

namespace parlo::avm1 {

constexpr int kXmlElement = 1, kXmlText = 3;

struct XmlNodeData final : HostData {
  int type = kXmlElement;
  Value name, value;  // a string or null each
  Object* attributes = nullptr;
  Object* parent = nullptr;
  std::vector<Object*> children;
  Object* childArray = nullptr;  // childNodes, kept in step with `children`

  void Trace(stage::Tracer& t) const override;
};

XmlNodeData* XmlNodeOf(Object* o);
// Makes `o` a node of `type` whose name (element) or value (text) is `text`.
XmlNodeData& InitXmlNode(Machine& m, Object* o, int type, Value text);
// A new node with XMLNode's prototype.
Object* NewXmlNode(Machine& m, int type, Value text);
// Takes `child` out of its parent, if any.
void DetachXmlNode(Machine& m, Object* child);
// Puts `child` into `parent` at `index` (the end when past it); false when it would make a loop.
bool InsertXmlNode(Machine& m, Object* parent, Object* child, size_t index);
// Replaces the children of `document` by the nodes read from `tree`, each with `proto`.
void BuildXmlChildren(Machine& m, Object* document, const XmlTree& tree, Object* idMap);
std::u16string XmlNodeText(Machine& m, Object* node);

}  // namespace parlo::avm1

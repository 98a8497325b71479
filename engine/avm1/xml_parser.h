// The XML text reader of the script engine's XML object: a forgiving, non-validating reader that
// builds a plain tree and reports the first problem as the player's status code. Comments are
// dropped, CDATA sections become text, the declaration and the doctype are kept as text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlo::avm1 {

// The player's XML.status values.
enum class XmlStatus : int {
  Ok = 0,
  UnterminatedCdata = -2,
  UnterminatedXmlDecl = -3,
  UnterminatedDoctype = -4,
  UnterminatedComment = -5,
  MalformedElement = -6,
  OutOfMemory = -7,
  UnterminatedAttribute = -8,
  MissingEndTag = -9,
  MissingStartTag = -10,
};

struct XmlTree {
  struct Node {
    bool element = false;  // else text
    std::u16string text;   // an element's name or a text's decoded value
    std::vector<std::pair<std::u16string, std::u16string>> attributes;  // in document order
    std::vector<Node> children;
  };
  std::vector<Node> nodes;  // the top level
  bool hasXmlDecl = false, hasDoctype = false;
  std::u16string xmlDecl;  // every declaration met, one after the other
  std::u16string doctype;  // the last doctype met
  XmlStatus status = XmlStatus::Ok;
};

// Reads `text`; what was read before a problem stays in the tree. With `ignoreWhite`, text made
// only of white space is dropped.
XmlTree ParseXml(std::u16string_view text, bool ignoreWhite);

// `&`, `<`, `>`, `"` and `'` as the entities the player writes.
std::u16string EscapeXml(std::u16string_view text);

}  // namespace parlo::avm1

// Random texts through the XML reader (as loaded files reach it): the first byte picks
// ignoreWhite, the rest is UTF-8. The reader must end with a status, never nest past its bound,
// and keep no empty text node; every text it keeps must escape and come back whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/avm1/xml_parser.h"
#include "support/text_conversion.h"

namespace {

size_t Check(const parlo::avm1::XmlTree::Node& n, size_t depth) {
  // At most 256 elements deep; the deepest may still hold text.
  if (depth > (n.element ? 256u : 257u) || (!n.element && n.text.empty())) __builtin_trap();
  size_t count = 1;
  for (const auto& c : n.children) count += Check(c, depth + 1);
  if (!n.element && !n.children.empty()) __builtin_trap();
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parlo::avm1;
  if (size == 0) return 0;
  std::u16string text;
  (void)parlo::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), text);
  XmlTree tree = ParseXml(text, data[0] & 1);
  int status = int(tree.status);
  if (status > 0 || status < -10 || status == -1) __builtin_trap();
  for (const auto& n : tree.nodes) Check(n, 1);
  std::u16string escaped = EscapeXml(text);
  XmlTree back = ParseXml(u"<a>" + escaped + u"</a>", false);
  if (back.status != XmlStatus::Ok || back.nodes.size() != 1) __builtin_trap();
  const auto& kids = back.nodes[0].children;
  if (text.empty() ? !kids.empty() : kids.size() != 1 || kids[0].text != text) __builtin_trap();
  return 0;
}

// The XML reader: each case reads a text and compares the tree, written back in a compact form,
// and the status the player would set.
#include "engine/avm1/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_conversion.h"

namespace parlo::avm1 {
namespace {

// Elements as <name a=v>...</name>, texts in brackets, so that every node shows.
void Write(const XmlTree::Node& n, std::string& out) {
  if (!n.element) {
    // Brackets mark where each text node begins and ends, so two neighbours that the reader keeps
    // apart show as `[<&>][t]` and not as one run.
    out += "[" + Utf16ToUtf8(n.text) + "]";
    return;
  }
  out += "<" + Utf16ToUtf8(n.text);
  for (const auto& [k, v] : n.attributes) out += " " + Utf16ToUtf8(k) + "=" + Utf16ToUtf8(v);
  out += ">";
  for (const auto& c : n.children) Write(c, out);
  out += "</>";
}

// Top-level nodes follow each other with nothing between them. A tree without nodes gives an empty
// string, which is what the rows expect when nothing was kept before the problem.
std::string Tree(const XmlTree& t) {
  std::string out;
  for (const auto& n : t.nodes) Write(n, out);
  return out;
}

// A case text that does not convert fails the test here, instead of reaching the reader cut short.
std::u16string U(const std::string& s) {
  std::u16string out;
  EXPECT_TRUE(Utf8ToUtf16(s, out));
  return out;
}

// One row of the table. `tree` is the written form of whatever the reader kept, so rows with a
// problem status also pin down the partial tree.
struct Case {
  const char* name;
  const char* text;
  bool ignoreWhite;
  XmlStatus status;
  const char* tree;
};

const Case kCases[] = {
    {"elements and texts", "<a><b>x</b>y<c/></a>", false, XmlStatus::Ok, "<a><b>[x]</>[y]<c></></>"},
    {"attributes in both quotes, entities decoded", "<a k='1' l=\"&lt;&amp;&#65;&#x42;\"/>", false,
     XmlStatus::Ok, "<a k=1 l=<&AB></>"},
    {"a repeated attribute keeps its place and takes the last value", "<a k='1' l='2' k='3'/>", false,
     XmlStatus::Ok, "<a k=3 l=2></>"},
    {"unknown entities stay as written", "<a>&nbsp;&#xZZ;&</a>", false, XmlStatus::Ok,
     "<a>[&nbsp;&#xZZ;&]</>"},
    {"comments are dropped, CDATA is text as written", "<!-- c --><a><![CDATA[<&>]]>t</a>", false,
     XmlStatus::Ok, "<a>[<&>][t]</>"},
    {"white space kept", "<a> <b/> </a>", false, XmlStatus::Ok, "<a>[ ]<b></>[ ]</>"},
    {"white space dropped, text around words kept", "<a> <b> x </b>\n\t</a>", true, XmlStatus::Ok,
     "<a><b>[ x ]</></>"},
    {"end tags may have trailing blanks", "<a></a >", false, XmlStatus::Ok, "<a></>"},
    {"unterminated CDATA", "<a><![CDATA[x", false, XmlStatus::UnterminatedCdata, "<a></>"},
    {"unterminated declaration", "<?xml", false, XmlStatus::UnterminatedXmlDecl, ""},
    {"unterminated doctype", "<!DOCTYPE a", false, XmlStatus::UnterminatedDoctype, ""},
    {"unterminated comment", "<a/><!-- x", false, XmlStatus::UnterminatedComment, "<a></>"},
    {"an attribute without a value", "<a b>", false, XmlStatus::MalformedElement, ""},
    {"a tag without its end", "<a x='1'", false, XmlStatus::MalformedElement, ""},
    {"an unterminated attribute value", "<a x='1>", false, XmlStatus::UnterminatedAttribute, ""},
    {"an element left open keeps what it read", "<a><b>x</b>", false, XmlStatus::MissingEndTag,
     "<a><b>[x]</></>"},
    {"an end tag for another element", "<a><b></a>", false, XmlStatus::MissingStartTag, "<a><b></></>"},
    {"an end tag with nothing open", "x</a>", false, XmlStatus::MissingStartTag, "[x]"},
};

TEST(XmlParser, ReadsTreesAndReportsTheFirstProblem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    XmlTree t = ParseXml(U(c.text), c.ignoreWhite);
    // Compared as numbers, so a mismatch prints the status code itself. Being EXPECT and not
    // ASSERT, it lets the tree be compared too and the remaining rows run.
    EXPECT_EQ(int(t.status), int(c.status));
    EXPECT_EQ(Tree(t), c.tree);
  }
}

TEST(XmlParser, KeepsDeclarationsAndTheLastDoctype) {
  XmlTree t = ParseXml(u"<?xml version='1.0'?><?pi x?><!DOCTYPE a><!DOCTYPE b><b/>", false);
  EXPECT_EQ(t.status, XmlStatus::Ok);
  EXPECT_TRUE(t.hasXmlDecl && t.hasDoctype);
  // Each `<?...?>` is added to the text before it, while a second doctype replaces the first.
  EXPECT_EQ(t.xmlDecl, u"<?xml version='1.0'?><?pi x?>");
  EXPECT_EQ(t.doctype, u"<!DOCTYPE b>");
  EXPECT_EQ(Tree(t), "<b></>");
}

TEST(XmlParser, BoundsNestingInsteadOfRecursingWithoutEnd) {
  std::u16string deep;
  for (int i = 0; i < 100000; ++i) deep += u"<a>";
  XmlTree t = ParseXml(deep, false);
  // The 257th `<a>` is refused. The 256 elements still open do not turn this into MissingEndTag,
  // because the first problem stays.
  EXPECT_EQ(t.status, XmlStatus::OutOfMemory);
  size_t depth = 0;
  // Follows first children in a loop, since each level here has at most one child; the count is
  // the depth of the tree.
  for (const XmlTree::Node* n = t.nodes.empty() ? nullptr : &t.nodes[0]; n;
       n = n->children.empty() ? nullptr : &n->children[0])
    ++depth;
  EXPECT_EQ(depth, 256u);
}

TEST(XmlParser, EscapesTheFiveCharacters) {
  // The `&` of each entity written must not be escaped again: `&` gives `&amp;`, never
  // `&amp;amp;`.
  EXPECT_EQ(EscapeXml(u"a&<>\"'b"), u"a&amp;&lt;&gt;&quot;&apos;b");
}

}  // namespace
}  // namespace parlo::avm1

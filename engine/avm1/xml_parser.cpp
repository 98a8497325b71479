/*
 * Reads XML text in one forward pass into a tree of nodes, and escapes text for the way back.
 * Reader keeps a position in the text and a stack of the elements still open; each piece of markup
 * either moves the position past itself or sets a status, which ends the loop. New nodes go to the
 * innermost open element, or to the top level when none is open. Text between tags and attribute
 * values pass through Decode, while CDATA is taken as it stands. A tag that fails to parse adds no
 * node, but everything read before it stays.
 */
#include "engine/avm1/xml_parser.h"

namespace parlo::avm1 {

namespace {

// Deeper documents are cut off: the tree is built recursively by its users.
constexpr size_t kMaxDepth = 256;

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// True for an empty text as well.
bool AllWhite(std::u16string_view s) {
  for (char16_t c : s)
    if (!IsWhite(c)) return false;
  return true;
}

void AppendCodePoint(std::u16string& out, uint32_t cp) {
  // Code points above 0xFFFF need two UTF-16 units. For 0x1F600 the rest is 0xF600, whose upper
  // bits give 0xD83D and whose low ten bits give 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
  } else {
    out += char16_t(cp);
  }
}

// The five named entities and numeric references; anything else stays as written.
std::u16string Decode(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      out += s[i];
      continue;
    }
    size_t semi = s.find(u';', i);
    // The longest valid references without leading zeros, such as `&#x10FFFF;`, have the semicolon
    // 9 places after the `&`. A semicolon more than 10 away is taken as unrelated, and the `&` as
    // plain text.
    if (semi == std::u16string_view::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::u16string_view name = s.substr(i + 1, semi - i - 1);
    char16_t named = name == u"lt"     ? u'<'
                     : name == u"gt"   ? u'>'
                     : name == u"amp"  ? u'&'
                     : name == u"quot" ? u'"'
                     : name == u"apos" ? u'\''
                                       : 0;
    // Zero stands for "no such name", so the text goes on to the test for a numeric reference.
    if (named) {
      out += named;
      i = semi;
      continue;
    }
    if (name.size() >= 2 && name[0] == u'#') {
      bool hex = name[1] == u'x' || name[1] == u'X';
      uint32_t cp = 0;
      // At least one digit must follow the `#` or `#x`; `&#x;` stays as written.
      bool ok = name.size() > (hex ? 2u : 1u);
      for (size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
        char16_t c = name[k];
        int d = c >= u'0' && c <= u'9'          ? c - u'0'
                : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                : -1;
        if (d < 0) ok = false;
        cp = cp * (hex ? 16 : 10) + uint32_t(d);
        // Tested after each digit, which also keeps cp from overflowing: a value within the limit
        // times 16 plus 15 still fits 32 bits. `&#x42;` runs 4, then 4 * 16 + 2 = 66, a `B`.
        if (cp > 0x10FFFF) ok = false;
      }
      if (ok) {
        AppendCodePoint(out, cp);
        i = semi;
        continue;
      }
    }
    // Only the `&` is copied, and reading goes on right behind it, so a reference inside the
    // failed one still counts: `&&lt;` becomes `&<`.
    out += s[i];
  }
  return out;
}

// Serves one reading only: Read moves the tree out at the end, and the position is never reset. It
// holds a view, so the text must outlive it.
class Reader {
 public:
  Reader(std::u16string_view text, bool ignoreWhite) : s_(text), ignoreWhite_(ignoreWhite) {}

  XmlTree Read() {
    std::vector<XmlTree::Node*> open;
    auto children = [&]() -> std::vector<XmlTree::Node>& {
      return open.empty() ? tree_.nodes : open.back()->children;
    };
    auto addText = [&](std::u16string text) {
      // The test sees the decoded text, so with ignoreWhite a lone `&#32;` is dropped like a typed
      // blank.
      if (ignoreWhite_ && AllWhite(text)) return;
      if (text.empty()) return;
      XmlTree::Node n;
      n.text = std::move(text);
      children().push_back(std::move(n));
    };
    while (at_ < s_.size() && tree_.status == XmlStatus::Ok) {
      size_t lt = s_.find(u'<', at_);
      if (lt == std::u16string_view::npos) lt = s_.size();
      if (lt > at_) addText(Decode(s_.substr(at_, lt - at_)));
      at_ = lt;
      if (at_ >= s_.size()) break;
      std::u16string_view rest = s_.substr(at_);
      // The order of these tests matters: comments and CDATA also start with `<!`, and the doctype
      // branch would end them at the first `>`.
      if (rest.starts_with(u"<!--")) {
        if (!Skip(u"-->", 4, XmlStatus::UnterminatedComment)) break;
      } else if (rest.starts_with(u"<![CDATA[")) {
        size_t end = s_.find(u"]]>", at_ + 9);
        if (end == std::u16string_view::npos) {
          tree_.status = XmlStatus::UnterminatedCdata;
          break;
        }
        std::u16string text(s_.substr(at_ + 9, end - at_ - 9));
        // Does not go through addText: entities stay undecoded, and white space is kept even with
        // ignoreWhite. It also makes a node of its own beside neighbouring text.
        if (!text.empty()) {
          XmlTree::Node n;
          n.text = std::move(text);
          children().push_back(std::move(n));
        }
        at_ = end + 3;
      } else if (rest.starts_with(u"<?")) {
        size_t end = s_.find(u"?>", at_ + 2);
        if (end == std::u16string_view::npos) {
          tree_.status = XmlStatus::UnterminatedXmlDecl;
          break;
        }
        tree_.hasXmlDecl = true;
        tree_.xmlDecl += s_.substr(at_, end + 2 - at_);
        at_ = end + 2;
      } else if (rest.starts_with(u"<!")) {
        size_t end = s_.find(u'>', at_ + 2);
        if (end == std::u16string_view::npos) {
          tree_.status = XmlStatus::UnterminatedDoctype;
          break;
        }
        tree_.hasDoctype = true;
        tree_.doctype = std::u16string(s_.substr(at_, end + 1 - at_));
        at_ = end + 1;
      } else if (rest.starts_with(u"</")) {
        size_t end = s_.find(u'>', at_ + 2);
        if (end == std::u16string_view::npos) {
          tree_.status = XmlStatus::MalformedElement;
          break;
        }
        std::u16string_view name = s_.substr(at_ + 2, end - at_ - 2);
        while (!name.empty() && IsWhite(name.back())) name.remove_suffix(1);
        // Only the innermost open element can be closed, and the name must match exactly. In
        // `<a><b></a>` the reader stops at `</a>` with both elements kept.
        if (open.empty() || open.back()->text != name) {
          tree_.status = XmlStatus::MissingStartTag;
          break;
        }
        open.pop_back();
        at_ = end + 1;
      } else {
        XmlTree::Node n;
        n.element = true;
        bool empty = false;
        if (!StartTag(n, empty)) break;
        // Checked before the node is added, so no element sits deeper than 256, not even an empty
        // one.
        if (open.size() >= kMaxDepth) {
          tree_.status = XmlStatus::OutOfMemory;
          break;
        }
        children().push_back(std::move(n));
        // The pointers in `open` stay valid because only the innermost element's child list grows.
        // The list that holds an open element gets no new entry until that element is closed and
        // popped.
        if (!empty) open.push_back(&children().back());
      }
    }
    // Only when nothing went wrong earlier, so that the first problem is the one reported.
    if (tree_.status == XmlStatus::Ok && !open.empty()) tree_.status = XmlStatus::MissingEndTag;
    return std::move(tree_);
  }

 private:
  bool Skip(std::u16string_view end, size_t from, XmlStatus problem) {
    // The search starts behind the opening mark, so `<!-->` does not close itself with its own
    // dashes.
    size_t e = s_.find(end, at_ + from);
    if (e == std::u16string_view::npos) {
      tree_.status = problem;
      return false;
    }
    at_ = e + end.size();
    return true;
  }

  static bool NameEnd(char16_t c) { return IsWhite(c) || c == u'/' || c == u'>' || c == u'='; }

  // `<name a="v" ...>` or `<name ... />` from at_, which is at the `<`.
  bool StartTag(XmlTree::Node& n, bool& empty) {
    size_t i = at_ + 1;
    while (i < s_.size() && !NameEnd(s_[i])) ++i;
    n.text = std::u16string(s_.substr(at_ + 1, i - at_ - 1));
    if (n.text.empty()) return Fail(XmlStatus::MalformedElement);
    for (;;) {
      while (i < s_.size() && IsWhite(s_[i])) ++i;
      if (i >= s_.size()) return Fail(XmlStatus::MalformedElement);
      if (s_[i] == u'>') {
        at_ = i + 1;
        return true;
      }
      if (s_[i] == u'/') {
        // A `/` is accepted only directly before the `>`.
        if (i + 1 >= s_.size() || s_[i + 1] != u'>') return Fail(XmlStatus::MalformedElement);
        empty = true;
        at_ = i + 2;
        return true;
      }
      size_t nameStart = i;
      while (i < s_.size() && !NameEnd(s_[i])) ++i;
      std::u16string name(s_.substr(nameStart, i - nameStart));
      while (i < s_.size() && IsWhite(s_[i])) ++i;
      if (name.empty() || i >= s_.size() || s_[i] != u'=') return Fail(XmlStatus::MalformedElement);
      ++i;
      while (i < s_.size() && IsWhite(s_[i])) ++i;
      if (i >= s_.size() || (s_[i] != u'"' && s_[i] != u'\'')) return Fail(XmlStatus::MalformedElement);
      char16_t quote = s_[i];
      // Looks for the same quote that opened the value, so a `>` or the other kind of quote may
      // stand inside it.
      size_t close = s_.find(quote, i + 1);
      if (close == std::u16string_view::npos) return Fail(XmlStatus::UnterminatedAttribute);
      std::u16string value = Decode(s_.substr(i + 1, close - i - 1));
      i = close + 1;
      bool replaced = false;
      // A repeated name overwrites the value where it stands, which keeps names unique and in
      // order of first appearance.
      for (auto& [k, v] : n.attributes)
        if (k == name) {
          v = value;
          replaced = true;
        }
      if (!replaced) n.attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  bool Fail(XmlStatus s) {
    tree_.status = s;
    return false;
  }

  std::u16string_view s_;
  bool ignoreWhite_;
  size_t at_ = 0;
  XmlTree tree_;
};

}  // namespace

XmlTree ParseXml(std::u16string_view text, bool ignoreWhite) { return Reader(text, ignoreWhite).Read(); }

std::u16string EscapeXml(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace parlo::avm1

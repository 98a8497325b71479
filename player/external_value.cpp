/*
 * Writes ExternalValue trees as XML text and reads them back. Encoding appends to one string
 * recursively. Decoding uses Reader, a cursor that only moves forward and matches fixed tokens
 * instead of parsing XML in general. The two public parsers accept a text only when it is consumed
 * to its end, and a failure at any depth makes the whole result nullopt.
 */
#include "player/external_value.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/avm1/number_text.h"

namespace parlo::player {
namespace {

constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
    {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&amp;", u'&'}};

// Replaces the five characters of kEntities and copies the others, so a<b becomes a&lt;b.
// Attribute values need this for their quotes as much as content does for its tags.
void AppendEscaped(std::u16string& out, std::u16string_view s) {
  for (char16_t c : s) {
    auto e = std::find_if(std::begin(kEntities), std::end(kEntities),
                          [c](const auto& x) { return x.second == c; });
    if (e == std::end(kEntities))
      out.push_back(c);
    else
      out += e->first;
  }
}

// Each entity is decoded once and its result is not looked at again: "&amp;lt;" gives "&lt;", not
// "<". An "&" that begins no known entity stays as it is.
std::u16string Unescape(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto rest = s.substr(i);
    auto e = std::find_if(std::begin(kEntities), std::end(kEntities),
                          [rest](const auto& x) { return rest.starts_with(x.first); });
    if (e == std::end(kEntities)) {
      out.push_back(s[i]);
    } else {
      out.push_back(e->second);
      // One less than the entity's length, since the loop adds the last step: "&lt;" at 0 moves i
      // to 3 and then to 4.
      i += e->first.size() - 1;
    }
  }
  return out;
}

void Encode(std::u16string& out, const ExternalValue& v) {
  using K = ExternalValue::Kind;
  switch (v.kind) {
    case K::Undefined:
      out += u"<undefined/>";
      break;
    case K::Null:
      out += u"<null/>";
      break;
    case K::Boolean:
      out += v.boolean ? u"<true/>" : u"<false/>";
      break;
    case K::Number:
      out += u"<number>" + avm1::NumberToString(v.number) + u"</number>";  // as scripts print it
      break;
    case K::String:
      out += u"<string>";
      AppendEscaped(out, v.text);
      out += u"</string>";
      break;
    case K::Array:
    case K::Object:
      out += v.kind == K::Array ? u"<array>" : u"<object>";
      for (const auto& [key, member] : v.members) {
        out += u"<property id=\"";
        AppendEscaped(out, key);
        out += u"\">";
        Encode(out, member);
        out += u"</property>";
      }
      out += v.kind == K::Array ? u"</array>" : u"</object>";
      break;
  }
}

// Holds only a view, so the text must outlive the reader and the views Until returns.
class Reader {
 public:
  explicit Reader(std::u16string_view s) : s_(s) {}

  // Blanks are skipped before the token, not after it. That keeps the leading blanks of a string,
  // because Until reads from right behind the opening tag. A failed match moves past blanks only,
  // so callers can try one token after another.
  bool Take(std::u16string_view token) {
    SkipBlanks();
    if (!s_.substr(pos_).starts_with(token)) return false;
    pos_ += token.size();
    return true;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  // Text up to `end`, which is consumed too.
  std::optional<std::u16string_view> Until(std::u16string_view end) {
    size_t at = s_.find(end, pos_);
    if (at == s_.npos) return std::nullopt;
    auto text = s_.substr(pos_, at - pos_);
    pos_ = at + end.size();
    return text;
  }
  bool Peek(std::u16string_view token) {
    SkipBlanks();
    return s_.substr(pos_).starts_with(token);
  }

  // Reads one value with everything nested in it. After a failure the position may be in the
  // middle of the text, so callers give up and do not try something else.
  std::optional<ExternalValue> Value(int depth) {
    using K = ExternalValue::Kind;
    ExternalValue v;
    // Bounds the recursion: the outermost value has depth 0, and one at depth 65 fails the whole
    // parse.
    if (depth > 64) return std::nullopt;
    if (Take(u"<undefined/>")) return v;
    // The comma expression sets the kind first and then yields v as the result.
    if (Take(u"<null/>")) return v.kind = K::Null, v;
    if (Take(u"<true/>")) return v.kind = K::Boolean, v.boolean = true, v;
    if (Take(u"<false/>")) return v.kind = K::Boolean, v;
    if (Take(u"<string/>")) return v.kind = K::String, v;
    if (Take(u"<string>")) {
      auto text = Until(u"</string>");
      if (!text) return std::nullopt;
      v.kind = K::String;
      v.text = Unescape(*text);
      return v;
    }
    if (Take(u"<number>")) {
      auto text = Until(u"</number>");
      if (!text) return std::nullopt;
      std::string narrow;
      for (char16_t c : *text) {
        // A zero unit would end the text early for strtod and hide whatever follows it, and units
        // above 0x7F have no single-byte form here.
        if (c == 0 || c > 0x7F) return std::nullopt;
        narrow.push_back(char(c));
      }
      char* end = nullptr;
      v.kind = K::Number;
      v.number = std::strtod(narrow.c_str(), &end);
      // strtod must have stopped at the terminator: "12x" stops at the x and is refused. Empty
      // text needs its own test, since there the start already is the terminator.
      if (narrow.empty() || *end != '\0') return std::nullopt;
      return v;
    }
    // Only chooses which tag to expect; Take then demands the complete one, so "<arrays>" is
    // refused.
    bool array = Peek(u"<array");
    if (Take(array ? u"<array>" : u"<object>")) {
      v.kind = array ? K::Array : K::Object;
      std::u16string_view close = array ? u"</array>" : u"</object>";
      // The closing tag is tried first, which lets "<array></array>" give an array without
      // members. Members keep their order in the text, and repeated keys are all kept.
      while (!Take(close)) {
        if (!Take(u"<property id=\"")) return std::nullopt;
        auto key = Until(u"\">");
        if (!key) return std::nullopt;
        auto member = Value(depth + 1);
        if (!member || !Take(u"</property>")) return std::nullopt;
        v.members.emplace_back(Unescape(*key), std::move(*member));
      }
      return v;
    }
    return std::nullopt;
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == u' ' || s_[pos_] == u'\t' || s_[pos_] == u'\r' || s_[pos_] == u'\n'))
      ++pos_;
  }
  std::u16string_view s_;
  size_t pos_ = 0;
};

}  // namespace

std::u16string EncodeValue(const ExternalValue& value) {
  std::u16string out;
  Encode(out, value);
  return out;
}

std::u16string EncodeInvoke(std::u16string_view name, const std::vector<ExternalValue>& arguments) {
  std::u16string out = u"<invoke name=\"";
  AppendEscaped(out, name);
  out += u"\" returntype=\"xml\"><arguments>";
  for (const auto& a : arguments) Encode(out, a);
  out += u"</arguments></invoke>";
  return out;
}

std::optional<ExternalValue> ParseValue(std::u16string_view text) {
  Reader r(text);
  auto v = r.Value(0);
  // Blanks after the value are allowed, any other text is not.
  if (!v || !r.AtEnd()) return std::nullopt;
  return v;
}

std::optional<InvokeRequest> ParseInvoke(std::u16string_view text) {
  Reader r(text);
  InvokeRequest req;
  if (!r.Take(u"<invoke name=\"")) return std::nullopt;
  auto name = r.Until(u"\"");
  // The name is cut at the first quote before it is unescaped, so a quote written as &quot; does
  // not end it. The search for ">" then passes over other attributes, such as returntype="xml".
  if (!name || name->empty() || !r.Until(u">")) return std::nullopt;
  req.name = Unescape(*name);
  if (!r.Take(u"<arguments/>")) {
    if (!r.Take(u"<arguments>")) return std::nullopt;
    while (!r.Take(u"</arguments>")) {
      auto v = r.Value(0);
      if (!v) return std::nullopt;
      req.arguments.push_back(std::move(*v));
    }
  }
  if (!r.Take(u"</invoke>") || !r.AtEnd()) return std::nullopt;
  return req;
}

}  // namespace parlo::player

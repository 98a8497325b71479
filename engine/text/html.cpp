/*
 * Turns markup into styled text and styled text back into markup. Reading is a single pass:
 * ParseHtml gathers characters in a Reader until a tag comes, has them appended in the format on
 * top of the Reader's stack, and then lets the tag push or pop a format. Writing goes paragraph by
 * paragraph, split at '\r', and groups neighbouring characters of equal format into runs. There a
 * list of the FONTs still open plays the part that the stack plays in reading.
 */
#include "engine/text/html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/avm1/xml_parser.h"

namespace parlo::text {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

std::u16string LowerText(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = Lower(c);
  return out;
}

// The no-break space is left out on purpose of none of the callers: one decoded from an entity
// survives condensing, and a text holding one is not blank.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::u16string Ascii(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

std::u16string NumberText(double v) {
  char buf[32];
  // Whole numbers avoid %g, which keeps six significant digits: 1234567 would come out as
  // 1.23457e+06. Below 1e15 the digits fit the buffer easily.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return Ascii(buf);
}

// A number at the start of `s` (sign and decimals allowed); nothing without digits.
std::optional<double> ReadNumber(std::u16string_view s) {
  std::string ascii;
  for (char16_t c : s) {
    // strtod reads bytes, so copying stops at the first character outside ASCII; what stands
    // before it still counts.
    if (c > 127) break;
    ascii += char(c);
  }
  const char* begin = ascii.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // Refuses text in which strtod found no number, and also "inf", "nan" and overflowing values
  // such as 1e999. Trailing text is ignored: "12px" gives 12.
  if (end == begin || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<uint32_t> ReadColor(std::u16string_view s) {
  if (s.empty() || s[0] != u'#') return std::nullopt;
  uint32_t v = 0;
  size_t digits = 0;
  for (char16_t c : s.substr(1)) {
    int d = c >= u'0' && c <= u'9'                 ? c - u'0'
            : Lower(c) >= u'a' && Lower(c) <= u'f' ? Lower(c) - u'a' + 10
                                                   : -1;
    if (d < 0) break;
    v = (v << 4) | uint32_t(d);
    ++digits;
  }
  if (!digits) return std::nullopt;
  // Digits are taken as one number, neither doubled nor padded on the right: "#F00" gives
  // 0x000F00. Of more than six digits the last six remain.
  return v & 0xFFFFFF;
}

struct Tag {
  std::u16string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;  // names in lower case
  const std::u16string* Find(std::u16string_view n) const {
    for (auto& [k, v] : attributes)
      if (k == n) return &v;
    return nullptr;
  }
};

// Reads the tag starting at html[i] == '<'; moves i past its '>'. Nothing when it has no end.
std::optional<Tag> ReadTag(std::u16string_view html, size_t& i) {
  size_t close = html.find(u'>', i);
  if (close == std::u16string_view::npos) return std::nullopt;
  std::u16string_view body = html.substr(i + 1, close - i - 1);
  i = close + 1;
  Tag tag;
  size_t p = 0;
  while (p < body.size() && IsSpace(body[p])) ++p;
  if (p < body.size() && body[p] == u'/') {
    tag.closing = true;
    ++p;
  }
  size_t start = p;
  while (p < body.size() && !IsSpace(body[p]) && body[p] != u'/') ++p;
  tag.name = LowerText(body.substr(start, p - start));
  // Each turn takes one attribute and uses up at least one character, so the loop ends. An
  // attribute without '=' is kept with an empty value; a value without a name is read past and
  // dropped.
  while (p < body.size()) {
    while (p < body.size() && (IsSpace(body[p]) || body[p] == u'/')) ++p;
    start = p;
    while (p < body.size() && !IsSpace(body[p]) && body[p] != u'=' && body[p] != u'/') ++p;
    std::u16string name = LowerText(body.substr(start, p - start));
    while (p < body.size() && IsSpace(body[p])) ++p;
    std::u16string value;
    if (p < body.size() && body[p] == u'=') {
      ++p;
      while (p < body.size() && IsSpace(body[p])) ++p;
      if (p < body.size() && (body[p] == u'"' || body[p] == u'\'')) {
        // Only the same kind of quote ends the value, so spaces, '/' and the other quote can stand
        // inside. If it is never closed, the value runs to the end of the tag.
        char16_t quote = body[p++];
        start = p;
        while (p < body.size() && body[p] != quote) ++p;
        value = body.substr(start, p - start);
        if (p < body.size()) ++p;
      } else {
        start = p;
        while (p < body.size() && !IsSpace(body[p])) ++p;
        value = body.substr(start, p - start);
      }
    }
    if (!name.empty()) tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  return tag;
}

// Decodes the entity at html[i] == '&'; moves i past it. Nothing (i unmoved) when it is none.
std::optional<char16_t> ReadEntity(std::u16string_view html, size_t& i) {
  size_t semi = html.find(u';', i);
  // A semicolon further off than 10 characters belongs to ordinary text, so the '&' is no entity.
  if (semi == std::u16string_view::npos || semi - i > 10) return std::nullopt;
  std::u16string name = LowerText(html.substr(i + 1, semi - i - 1));
  std::optional<char16_t> c;
  if (name == u"lt")
    c = u'<';
  else if (name == u"gt")
    c = u'>';
  else if (name == u"amp")
    c = u'&';
  else if (name == u"quot")
    c = u'"';
  else if (name == u"apos")
    c = u'\'';
  else if (name == u"nbsp")
    c = u'\u00A0';
  else if (name.size() > 1 && name[0] == u'#') {
    bool hex = name[1] == u'x';
    uint32_t v = 0;
    size_t digits = 0;
    for (char16_t d : std::u16string_view(name).substr(hex ? 2 : 1)) {
      int n = d >= u'0' && d <= u'9' ? d - u'0' : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10 : -1;
      // Checking v before it grows keeps it within 0xFFFF * 16 + 15, so it cannot overflow. The
      // check after the loop catches a last digit that takes it past one char16_t.
      if (n < 0 || v > 0xFFFF) return std::nullopt;
      v = v * (hex ? 16 : 10) + uint32_t(n);
      ++digits;
    }
    if (!digits || v > 0xFFFF) return std::nullopt;
    c = char16_t(v);
  }
  if (c) i = semi + 1;
  return c;
}

// Builds the styled text from the pieces ParseHtml feeds it. The bottom entry of the stack holds
// the base format and is never popped, so there is always a format on top. Flush must come before
// Open, BeforeClose and Close, or waiting text would get the format that follows the tag.
class Reader {
 public:
  Reader(const TextFormat& base, const HtmlOptions& options) : options_(options) {
    stack_.push_back({u"", base});
  }

  void Text(char16_t c) { pending_ += c; }

  // Text between two tags (white space alone is dropped before version 8).
  void Flush() {
    bool blank = true;
    for (char16_t c : pending_)
      if (!IsSpace(c)) blank = false;
    if (!blank || !options_.dropBlankText) {
      std::u16string out;
      for (size_t k = 0; k < pending_.size(); ++k) {
        char16_t c = pending_[k];
        if (options_.condenseWhite) {
          if (IsSpace(c)) {
            // Skips white space after a space already kept from this same text: "a", tab, newline,
            // "b" becomes "a b".
            if (!out.empty() && out.back() == u' ') continue;
            // From version 8 a space does not begin a line nor follow another text's space.
            if (out.empty() && options_.trimLineStart &&
                (text_.Empty() || text_.Text().back() == u'\r' || text_.Text().back() == u' '))
              continue;
            c = u' ';
          }
        } else if (c == u'\r' && k + 1 < pending_.size() && pending_[k + 1] == u'\n') {
          // Drops the '\r' of a "\r\n" pair; its '\n' becomes '\r' on the next turn, so the pair
          // gives one break.
          continue;
        } else if (c == u'\n') {
          c = u'\r';
        }
        out += c;
      }
      text_.Append(out, stack_.back().format);
      lastOpened_.reset();
    }
    pending_.clear();
  }

  // Copies the format on top, changes what the tag sets and pushes the copy. What the tag does not
  // mention is thus inherited, and closing it needs no undoing beyond a pop.
  void Open(const Tag& tag) {
    TextFormat f = stack_.back().format;
    const std::u16string* v = nullptr;
    const std::u16string& n = tag.name;
    if (n == u"br") {
      // A break has no content, so nothing is pushed for it; it takes the format around it.
      if (options_.multiline) text_.Append(u"\r", f);
      return;
    }
    if (n == u"p" || n == u"li") {
      if (n == u"li") BreakParagraph();  // a list item starts its own line; a paragraph only ends one
      if (n == u"li") f.bullet = true;
      if ((v = tag.Find(u"align"))) {
        std::u16string a = LowerText(*v);
        if (a == u"left")
          f.align = Align::Left;
        else if (a == u"right")
          f.align = Align::Right;
        else if (a == u"center")
          f.align = Align::Center;
        else if (a == u"justify")
          f.align = Align::Justify;
      }
    } else if (n == u"b") {
      f.bold = true;
    } else if (n == u"i") {
      f.italic = true;
    } else if (n == u"u") {
      f.underline = true;
    } else if (n == u"a") {
      // Both are set even when the attribute is missing, so an inner link does not inherit the
      // address or target of an outer one.
      f.url = (v = tag.Find(u"href")) ? *v : u"";
      f.target = (v = tag.Find(u"target")) ? *v : u"";
    } else if (n == u"font") {
      if ((v = tag.Find(u"face"))) f.font = *v;
      if ((v = tag.Find(u"size")) && !v->empty()) {
        // A sign makes the size relative, and ReadNumber has already applied it: inside size 12,
        // "+2" gives 14, "-2" gives 10 and "20" gives 20.
        if (auto s = ReadNumber(*v))
          f.size = ((*v)[0] == u'+' || (*v)[0] == u'-') ? f.size.value_or(12) + *s : *s;
      }
      if ((v = tag.Find(u"color")))
        if (auto c = ReadColor(*v)) f.color = *c;
      if ((v = tag.Find(u"letterspacing")))
        if (auto s = ReadNumber(*v)) f.letterSpacing = *s;
      if ((v = tag.Find(u"kerning")) && options_.readsKerning)
        if (auto s = ReadNumber(*v)) f.kerning = *s != 0;
    } else if (n == u"textformat") {
      auto number = [&](const char16_t* attr, std::optional<double>& out) {
        if (const std::u16string* s = tag.Find(attr))
          if (auto d = ReadNumber(*s)) out = *d;
      };
      number(u"leftmargin", f.leftMargin);
      number(u"rightmargin", f.rightMargin);
      number(u"indent", f.indent);
      number(u"blockindent", f.blockIndent);
      number(u"leading", f.leading);
      if ((v = tag.Find(u"tabstops"))) {
        std::vector<double> stops;
        size_t p = 0;
        // The bound includes size() so that the last piece is read; p then becomes size() + 1 and
        // ends the loop. Pieces without a number are skipped: "10,,30" gives 10 and 30.
        while (p <= v->size()) {
          size_t comma = v->find(u',', p);
          if (comma == std::u16string::npos) comma = v->size();
          if (auto d = ReadNumber(std::u16string_view(*v).substr(p, comma - p))) stops.push_back(*d);
          p = comma + 1;
        }
        f.tabStops = std::move(stops);
      }
    } else if (n != u"span") {
      return;  // not a tag of ours: its markup is dropped
    }
    stack_.push_back({n, f});
    lastOpened_ = f;
  }

  void Close(const Tag& tag) {
    for (size_t k = stack_.size(); k-- > 1;) {
      if (stack_[k].name != tag.name) continue;
      stack_.resize(k);
      if ((tag.name == u"p" || tag.name == u"li") && options_.multiline) {
        // The break has the format of what was opened last when nothing (before version 8: no
        // text) came after it, so an empty paragraph ends in a break with its own format.
        TextFormat format = lastOpened_ ? *lastOpened_ : closing_;
        format.Apply(closing_.ParagraphPart());  // the paragraph's own attributes, whatever came last
        text_.Append(u"\r", format);
      }
      return;
    }
  }

  // Must run before Close, which takes the entry off the stack and then needs its format for the
  // paragraph's break.
  void BeforeClose(const Tag& tag) {
    for (size_t k = stack_.size(); k-- > 1;)
      if (stack_[k].name == tag.name) {
        closing_ = stack_[k].format;
        return;
      }
  }

  StyledText Done() {
    Flush();
    return std::move(text_);
  }

 private:
  // Adds a break only if the current line has text, so a list item after a finished paragraph does
  // not leave an empty line between them.
  void BreakParagraph() {
    if (options_.multiline && !text_.Empty() && text_.Text().back() != u'\r')
      text_.Append(u"\r", stack_.back().format);
  }

  struct Open_ {
    std::u16string name;
    TextFormat format;
  };
  HtmlOptions options_;
  std::vector<Open_> stack_;
  std::u16string pending_;
  StyledText text_;
  TextFormat closing_;
  std::optional<TextFormat> lastOpened_;
};

const char16_t* AlignName(Align a) {
  switch (a) {
    case Align::Right:
      return u"RIGHT";
    case Align::Center:
      return u"CENTER";
    case Align::Justify:
      return u"JUSTIFY";
    default:
      return u"LEFT";
  }
}

std::u16string ColorText(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", unsigned(c & 0xFFFFFF));
  return Ascii(buf);
}

// The FONT attributes of `f` that differ from `outer` (all of them without one).
std::u16string FontAttributes(const TextFormat& f, const TextFormat* outer) {
  std::u16string out;
  // Compares optionals, so set and unset differ. EnterFont relies on an empty result to mean the
  // same font.
  auto differs = [&](auto member) { return !outer || outer->*member != f.*member; };
  if (differs(&TextFormat::font)) out += u" FACE=\"" + avm1::EscapeXml(f.font.value_or(u"")) + u"\"";
  if (differs(&TextFormat::size)) out += u" SIZE=\"" + NumberText(f.size.value_or(12)) + u"\"";
  if (differs(&TextFormat::color)) out += u" COLOR=\"" + ColorText(f.color.value_or(0)) + u"\"";
  if (differs(&TextFormat::letterSpacing))
    out += u" LETTERSPACING=\"" + NumberText(f.letterSpacing.value_or(0)) + u"\"";
  if (differs(&TextFormat::kerning))
    out += u" KERNING=\"" + NumberText(f.kerning.value_or(false) ? 1 : 0) + u"\"";
  return out;
}

std::u16string TextFormatAttributes(const TextFormat& f) {
  std::u16string out;
  auto number = [&](const char16_t* name, const std::optional<double>& v) {
    // Zero is treated like unset. If nothing at all is written here, WriteHtml leaves out the
    // TEXTFORMAT tag as well.
    if (v && *v != 0) out += u" " + std::u16string(name) + u"=\"" + NumberText(*v) + u"\"";
  };
  number(u"LEFTMARGIN", f.leftMargin);
  number(u"RIGHTMARGIN", f.rightMargin);
  number(u"INDENT", f.indent);
  number(u"BLOCKINDENT", f.blockIndent);
  number(u"LEADING", f.leading);
  if (f.tabStops && !f.tabStops->empty()) {
    out += u" TABSTOPS=\"";
    for (size_t k = 0; k < f.tabStops->size(); ++k) out += (k ? u"," : u"") + NumberText((*f.tabStops)[k]);
    out += u"\"";
  }
  return out;
}

// A run's text inside the A, B, I and U tags of its format.
std::u16string RunMarkup(const TextFormat& f, std::u16string_view runText) {
  std::u16string open, close;
  auto wrap = [&](std::u16string o, std::u16string_view c) {
    open += o;
    close = std::u16string(c) + close;
  };
  if (f.url && !f.url->empty())
    wrap(u"<A HREF=\"" + avm1::EscapeXml(*f.url) + u"\" TARGET=\"" + avm1::EscapeXml(f.target.value_or(u"")) +
             u"\">",
         u"</A>");
  if (f.bold.value_or(false)) wrap(u"<B>", u"</B>");
  if (f.italic.value_or(false)) wrap(u"<I>", u"</I>");
  if (f.underline.value_or(false)) wrap(u"<U>", u"</U>");
  return open + avm1::EscapeXml(runText) + close;
}

// Whether two formats differ only in paragraph attributes, which do not split a run.
bool SameCharacters(const TextFormat& a, const TextFormat& b) {
  TextFormat x = a, y = b;
  // Gives x the paragraph attributes that b sets, so that the comparison is decided by the
  // character attributes.
  x.Apply(b.ParagraphPart());
  return x == y;
}

void TakeFont(TextFormat& to, const TextFormat& from) {
  to.font = from.font;
  to.size = from.size;
  to.color = from.color;
  to.letterSpacing = from.letterSpacing;
  to.kerning = from.kerning;
}

// Brings the open FONTs to `f`'s font: back to the one open that has it, closing those since, or
// one more inside the last with what differs.
void EnterFont(std::vector<TextFormat>& fonts, const TextFormat& f, std::u16string& out) {
  size_t same = fonts.size();
  while (same > 0 && !FontAttributes(f, &fonts[same - 1]).empty()) --same;
  // With sizes 12, 14 and 16 open and otherwise equal fonts, a run of 14 closes one FONT and a run
  // of 12 closes two, while a run of 20 opens a fourth inside the 16. The first entry is never
  // closed here, so fonts.back() below stays valid.
  if (same > 0) {
    for (; fonts.size() > same; fonts.pop_back()) out += u"</FONT>";
    return;
  }
  out += u"<FONT" + FontAttributes(f, &fonts.back()) + u">";
  TextFormat opened = fonts.back();
  TakeFont(opened, f);
  fonts.push_back(opened);
}

}  // namespace

HtmlOptions HtmlOptionsFor(int version, bool multiline, bool condenseWhite) {
  HtmlOptions o;
  o.multiline = multiline;
  o.condenseWhite = condenseWhite;
  o.dropBlankText = version < 8;
  // Version 7 drops blank text and ignores kerning; version 8 keeps and reads them. Trimming also
  // needs condenseWhite, since Flush only looks at it while condensing.
  o.trimLineStart = version >= 8 && condenseWhite;
  o.readsKerning = version >= 8;
  return o;
}

StyledText ParseHtml(std::u16string_view html, const TextFormat& base, const HtmlOptions& options) {
  Reader reader(base, options);
  size_t i = 0;
  while (i < html.size()) {
    char16_t c = html[i];
    if (c == u'<') {
      std::optional<Tag> tag = ReadTag(html, i);
      if (!tag) {
        i = html.size();  // an unclosed tag ends the text
        break;
      }
      // Text read so far belongs to the format in force before this tag, so it has to be appended
      // before the stack changes.
      reader.Flush();
      if (tag->closing) {
        reader.BeforeClose(*tag);
        reader.Close(*tag);
      } else {
        reader.Open(*tag);
      }
    } else if (c == u'&') {
      // ReadEntity leaves i in place when it finds no entity; the '&' is then kept as text and
      // stepped over, which keeps the loop moving.
      if (auto e = ReadEntity(html, i))
        reader.Text(*e);
      else
        reader.Text(html[i++]);
    } else {
      reader.Text(c);
      ++i;
    }
  }
  return reader.Done();
}

std::u16string WriteHtml(const StyledText& text, bool breakFormats) {
  std::u16string out;
  const std::u16string& s = text.Text();
  size_t begin = 0;
  // A '\r' ends a paragraph rather than starting one, so text that ends in '\r' gets no empty
  // paragraph after it, and empty text gives no markup.
  while (begin < s.size()) {
    size_t end = s.find(u'\r', begin);
    size_t stop = end == std::u16string::npos ? s.size() : end;
    // The paragraph attributes are taken from the first character alone, or from the break if the
    // paragraph is empty.
    const TextFormat first = text.FormatAt(begin, TextFormat{});
    std::u16string wrap = TextFormatAttributes(first);
    if (!wrap.empty()) out += u"<TEXTFORMAT" + wrap + u">";
    bool bullet = first.bullet.value_or(false);
    out += bullet ? std::u16string(u"<LI>")
                  : u"<P ALIGN=\"" + std::u16string(AlignName(first.align.value_or(Align::Left))) + u"\">";
    out += u"<FONT" + FontAttributes(first, nullptr) + u">";
    // Runs of equal format inside the paragraph; an empty one shows the format of its break. A
    // run in a font met before in this paragraph closes the FONTs opened since; a run in another
    // font opens one inside the last, with what differs from it.
    std::vector<TextFormat> fonts{first};
    size_t k = begin;
    do {
      const TextFormat& f = text.FormatAt(k, first);
      // The limit matters for an empty paragraph, where k equals stop: k + 1 would take in the
      // break. The run is then empty, and the do loop still writes its format once.
      size_t runEnd = std::min(k + 1, stop);
      while (runEnd < stop && SameCharacters(text.FormatAt(runEnd, first), f)) ++runEnd;
      EnterFont(fonts, f, out);
      out += RunMarkup(f, std::u16string_view(s).substr(k, runEnd - k));
      k = runEnd;
    } while (k < stop);
    // From version 8 a break in another format than the text before it shows that format, empty.
    if (breakFormats && end != std::u16string::npos && stop > begin &&
        !SameCharacters(text.FormatAt(stop, first), text.FormatAt(stop - 1, first))) {
      const TextFormat& f = text.FormatAt(stop, first);
      EnterFont(fonts, f, out);
      out += RunMarkup(f, u"");
    }
    for (size_t n = 1; n < fonts.size(); ++n) out += u"</FONT>";
    out += u"</FONT>";
    out += bullet ? u"</LI>" : u"</P>";
    if (!wrap.empty()) out += u"</TEXTFORMAT>";
    if (end == std::u16string::npos) break;
    begin = end + 1;
  }
  return out;
}

}  // namespace parlo::text

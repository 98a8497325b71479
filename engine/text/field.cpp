/*
 * Keeps the text and settings of a text field, set up from a movie's definition, and answers
 * questions about how that text is laid out. Text set or replaced as plain text has its line
 * breaks normalised, while markup goes through the HTML parser; both start from newFormat. Scroll
 * limits and automatic sizing each run a complete layout of the current content, so nothing has to
 * be invalidated after a change, but every such call costs a full pass. Layout gets its fonts from
 * a resolver that prefers the movie's embedded fonts and falls back on device fonts.
 */
#include "engine/text/field.h"

#include <algorithm>
#include <cmath>

#include "engine/text/html.h"

namespace parlo::text {

namespace {

// Drops trailing zero characters so that stored font names compare equal to requested ones. The
// result points into the caller's string and must not outlive it.
std::u16string_view Trimmed(std::u16string_view name) {
  while (!name.empty() && name.back() == u'\0') name.remove_suffix(1);
  return name;
}

// Turns every kind of line break into a single carriage return: "a\r\nb\nc" becomes "a\rb\rc".
std::u16string Breaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The line feed that follows will become the carriage return; keeping this one too would make
    // two breaks.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i] == u'\n' ? u'\r' : text[i];
  }
  return out;
}

// Whether restrict's pattern lets `c` through: ranges "a-z", "^" to exclude what follows, "\\"
// to take the next character as it is.
bool Allowed(std::u16string_view pattern, char16_t c) {
  bool excluding = false, anyIncluded = false, included = false, excluded = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t first = pattern[i];
    // Each ^ switches between excluding and including, so in "A-Z^Q^0-9" the digits are included
    // again.
    if (first == u'^') {
      excluding = !excluding;
      continue;
    }
    if (first == u'\\' && i + 1 < pattern.size()) first = pattern[++i];
    char16_t last = first;
    // A range needs a character after the hyphen, so a hyphen at the end of the pattern stands for
    // itself.
    if (i + 2 < pattern.size() && pattern[i + 1] == u'-') {
      last = pattern[i + 2];
      i += 2;
    }
    bool in = c >= first && c <= last;
    if (excluding) {
      excluded |= in;
    } else {
      anyIncluded = true;
      included |= in;
    }
  }
  // A pattern that only excludes admits the rest: "^0-9" passes anything but digits. An exclusion
  // beats an inclusion, so "A-Z^Q" refuses Q.
  return (!anyIncluded || included) && !excluded;
}

// Clamps before the cast, because converting a double outside the range of int32_t, or NaN, is
// undefined.
int32_t Twips(double v) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

Field::Field() : newFormat(DefaultFormat()) {}

Field::Field(const swf::EditTextDefinition& d, const swf::Movie& movie) : Field() {
  bounds = d.bounds;
  version = movie.version;
  multiline = d.multiline;
  wordWrap = d.wordWrap;
  password = d.password;
  html = d.html;
  border = background = d.border;
  selectable = !d.noSelect;
  embedFonts = d.useOutlines;
  input = !d.readOnly;
  autoSize = d.autoSize ? AutoSize::Left : AutoSize::None;
  // A stored maximum of zero sets no limit.
  if (d.maxLength && *d.maxLength) maxChars = *d.maxLength;
  variable = d.variableName;
  if (d.fontId)
    if (const swf::Character* c = movie.FindCharacter(*d.fontId))
      if (auto* font = c->As<swf::FontDefinition>()) {
        newFormat.font = std::u16string(Trimmed(font->name));
        newFormat.bold = font->bold;
        newFormat.italic = font->italic;
      }
  // Comes after the lookup by id, so a font class replaces the name found there but leaves its
  // bold and italic.
  if (d.fontClass) newFormat.font = *d.fontClass;
  // Heights, margins and leading are stored in twips: 240 becomes 12 pixels. A height of zero
  // keeps the default size.
  if (d.fontHeight) newFormat.size = d.fontHeight / 20.0;
  if (d.color) newFormat.color = d.color->Packed() & 0xFFFFFF;
  newFormat.align = d.align == 1   ? Align::Right
                    : d.align == 2 ? Align::Center
                    : d.align == 3 ? Align::Justify
                                   : Align::Left;
  newFormat.leftMargin = d.leftMargin / 20.0;
  newFormat.rightMargin = d.rightMargin / 20.0;
  newFormat.indent = d.indent / 20.0;
  newFormat.leading = d.leading / 20.0;
  // Must stay last: it reads html, version, multiline and the finished newFormat.
  if (d.initialText) SetHtmlText(*d.initialText);
}

void Field::SetText(std::u16string_view text) {
  content.Clear();
  content.Append(Breaks(text), newFormat);
}

std::u16string Field::HtmlText() const { return WriteHtml(content, version >= 8); }

void Field::SetHtmlText(std::u16string_view markup) {
  // A field that isn't HTML shows the markup literally, tags and all.
  if (!html) {
    SetText(markup);
    return;
  }
  content = ParseHtml(markup, newFormat, HtmlOptionsFor(version, multiline, condenseWhite));
}

void Field::Replace(size_t begin, size_t end, std::u16string_view text) {
  begin = std::min(begin, content.Size());
  // New text takes the format found where the replaced range begins, or newFormat when there is no
  // text to take it from.
  TextFormat f = content.Empty() ? newFormat : content.FormatAt(begin, newFormat);
  content.Replace(begin, end, Breaks(text), f);
}

// Filters typed characters without touching the content. Refused characters are skipped and don't
// use up room, but the first one over the limit ends the loop: with a limit of 5 and 3 characters
// present, "abc" gives "ab".
std::u16string Field::Admit(std::u16string_view typed) const {
  std::u16string out;
  for (char16_t c : typed) {
    if (restrict && !Allowed(*restrict, c)) continue;
    if (maxChars && content.Size() + out.size() >= size_t(*maxChars)) break;
    out += c;
  }
  return out;
}

Layout Field::LayOut(const swf::Movie* movie) const {
  MovieFontResolver fonts(movie, embedFonts);
  LayoutOptions options;
  options.width = WidthPx() - 2 * kGutter;
  options.wordWrap = wordWrap;
  options.password = password;
  // The qualifier is needed because the member of the same name hides the free function.
  return text::LayOut(content, newFormat, options, fonts);
}

int Field::MaxScroll(const swf::Movie* movie) const {
  Layout l = LayOut(movie);
  double visible = HeightPx() - 2 * kGutter;
  // The last line that can be the first shown with every line below it in view.
  int n = int(l.lines.size());
  for (int first = 0; first < n; ++first) {
    double bottom = l.lines.back().top + l.lines.back().ascent + l.lines.back().descent;
    if (bottom - l.lines[first].top <= visible + 0.01) return first + 1;
  }
  // Reached when there are no lines or when the last one alone is taller than the view; the result
  // is never below 1.
  return std::max(n, 1);
}

// The number, from 1, of the last line wholly in view at the current scroll. A first line taller
// than the view still counts, and a scroll past the end is returned unchanged.
int Field::BottomScroll(const swf::Movie* movie) const {
  Layout l = LayOut(movie);
  double visible = HeightPx() - 2 * kGutter;
  size_t first = size_t(std::max(scroll, 1) - 1);
  if (first >= l.lines.size()) return scroll;
  double top = l.lines[first].top;
  int last = int(first) + 1;
  for (size_t k = first; k < l.lines.size(); ++k)
    if (l.lines[k].top + l.lines[k].ascent + l.lines[k].descent - top <= visible + 0.01) last = int(k) + 1;
  return last;
}

void Field::FitToText(const swf::Movie* movie) {
  if (autoSize == AutoSize::None) return;
  Layout l = LayOut(movie);
  // Sizes stay within what a rectangle of twips holds, however long the text.
  double height = std::min(std::round((l.textHeight + 2 * kGutter) * 20), 1e9);
  // A wrapping field keeps its width, which the layout depends on, and only its height follows the
  // text.
  if (!wordWrap) {
    TextFormat p = content.FormatAt(0, newFormat);
    double width = std::round((l.textWidth + 2 * kGutter + p.leftMargin.value_or(0) +
                               p.rightMargin.value_or(0) + p.indent.value_or(0) + p.blockIndent.value_or(0)) *
                              20);
    width = std::min(width, 1e9);
    // Taken before xMin moves, and in double so that the subtraction can't overflow. For a field
    // from 0 to 2000 with text 1000 wide, Center gives 500 to 1500, Right 1000 to 2000 and Left 0
    // to 1000.
    double old = double(bounds.xMax) - bounds.xMin;
    if (autoSize == AutoSize::Center) bounds.xMin = Twips(std::round(bounds.xMin + (old - width) / 2));
    if (autoSize == AutoSize::Right) bounds.xMin = Twips(bounds.xMax - width);
    bounds.xMax = Twips(bounds.xMin + width);
  }
  bounds.yMax = Twips(bounds.yMin + height);
}

const EmbeddedFontMetrics* MovieFontResolver::Embedded(std::u16string_view name, bool bold,
                                                       bool italic) const {
  if (!movie_) return nullptr;
  // The key owns a copy of the name, since the view passed in may not last as long as the cache.
  auto key = std::make_tuple(std::u16string(name), bold, italic);
  auto it = found_.find(key);
  if (it != found_.end()) return it->second.get();
  const swf::Character* any = nullptr;
  for (const auto& [id, c] : movie_->characters) {
    auto* f = c.As<swf::FontDefinition>();
    // A font without glyphs can't supply embedded metrics, so it is passed over even if its name
    // matches.
    if (!f || f->glyphs.empty() || Trimmed(f->name) != name) continue;
    if (f->bold == bold && f->italic == italic) {
      any = &c;
      break;
    }
    // Remembers the first font of that name in another style, used only if no exact match turns
    // up.
    if (!any) any = &c;
  }
  auto made = any ? std::make_unique<EmbeddedFontMetrics>(*any->As<swf::FontDefinition>(), any->id) : nullptr;
  // A miss is stored as null, so an absent font is searched for only once. The cache owns the
  // metrics; the returned pointer is borrowed.
  return found_.emplace(std::move(key), std::move(made)).first->second.get();
}

const FontMetrics& MovieFontResolver::Resolve(std::u16string_view name, bool bold, bool italic) const {
  if (embedded_)
    if (const EmbeddedFontMetrics* m = Embedded(name, bold, italic)) return *m;
  return DeviceFont(DeviceFamilyOf(name), bold, italic);
}

}  // namespace parlo::text

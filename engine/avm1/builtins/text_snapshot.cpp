// TextSnapshot: the characters of a clip's static texts, as MovieClip.getTextSnapshot gives
// them. The snapshot keeps its text as its primitive value, '\n' where a new line starts.
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

// The static texts of `clip` in depth order, a '\n' between lines.
std::u16string SnapshotText(const stage::MovieClip& clip) {
  std::u16string out;
  for (const auto& [depth, child] : clip.Children()) {
    if (child->Kind() != stage::ObjectKind::StaticText) continue;
    const swf::Character* c = child->Character();
    const auto* text = c ? c->As<swf::StaticTextDefinition>() : nullptr;
    if (!text) continue;
    // The font carries over from one record to the next within a text, since a record names a font
    // only when it changes. Glyphs that come before a known font add nothing.
    const swf::FontDefinition* font = nullptr;
    std::optional<int16_t> y;
    // Separates this text from the one before it; the check of the last character keeps two breaks
    // from following each other.
    if (!out.empty() && out.back() != u'\n') out += u'\n';
    for (const swf::TextRecord& r : text->records) {
      if (r.fontId) {
        const swf::Character* f = child->Movie().FindCharacter(*r.fontId);
        font = f ? f->As<swf::FontDefinition>() : nullptr;
      }
      if (r.yOffset) {
        // Only a changed offset starts a line. Records at y 0, 0 and 240 give a single break,
        // before the third; the first offset of a text gives none.
        if (y && *r.yOffset != *y && !out.empty() && out.back() != u'\n') out += u'\n';
        y = r.yOffset;
      }
      // Glyph indexes become characters through the font's code table. An index beyond the table
      // is skipped, so it takes up no position in the snapshot.
      for (const swf::GlyphEntry& g : r.glyphs)
        if (font && g.index < font->codes.size()) out += char16_t(font->codes[g.index]);
    }
  }
  return out;
}

// Null when `self` carries no string, on which the methods answer undefined, or -1 for findText.
// The pointer refers to the text inside the object, not to a copy.
const std::u16string* TextOf(NativeCall& c) {
  if (!c.self || !c.self->primitive.IsString()) return nullptr;
  return &c.self->primitive.AsString();
}

// Line breaks do not count. GetText and FindText number the characters in the same way, so their
// indexes agree with getCount.
size_t CountOf(const std::u16string& s) {
  return size_t(std::count_if(s.begin(), s.end(), [](char16_t ch) { return ch != u'\n'; }));
}

Value Construct(NativeCall& c) {
  Object* o = c.self ? c.self : c.machine.Make(c.machine.Prototype(u"TextSnapshot"));
  stage::MovieClip* clip = c.machine.AsClip(c.Arg(0));
  // Without a clip the text is empty, and the object still works as a snapshot with a count of 0.
  o->primitive = Value(clip ? SnapshotText(*clip) : std::u16string());
  return Value(o);
}

Value GetCount(NativeCall& c) {
  const std::u16string* s = TextOf(c);
  return s ? Value(double(CountOf(*s))) : Value();
}

Value GetText(NativeCall& c) {
  const std::u16string* s = TextOf(c);
  if (!s || c.Count() < 2 || c.Count() > 3) return Value();
  size_t count = CountOf(*s);
  // Has to come before the clamps below: with a count of 0, `count - 1` would wrap around to a
  // huge value.
  if (count == 0) return Value(u"");
  auto index = [&](size_t i) {
    double n = c.machine.Num(c.Arg(i));
    return std::isfinite(n) ? double(ToInt32(n)) : 0.0;
  };
  // The range always holds at least one character. With 5 characters, (3, 1) becomes 3 to 4 and
  // (-2, 99) becomes 0 to 5.
  size_t begin = size_t(std::clamp(index(0), 0.0, double(count - 1)));
  size_t end = size_t(std::clamp(index(1), double(begin + 1), double(count)));
  bool lineEndings = c.Count() == 3 && c.machine.Bool(c.Arg(2));
  std::u16string out;
  size_t at = 0;
  for (char16_t ch : *s) {
    if (ch == u'\n') {
      // A break is kept only between two characters of the range. For "ab\ncd", 1 to 3 gives
      // "b\nc", while 0 to 2 gives "ab" without a trailing break. `at` does not advance on a
      // break.
      if (lineEndings && at > begin && at < end) out += u'\n';
      continue;
    }
    if (at >= begin && at < end) out += ch;
    ++at;
  }
  return Value(out);
}

Value FindText(NativeCall& c) {
  const std::u16string* s = TextOf(c);
  if (!s || c.Count() < 3) return Value(-1.0);
  // The search runs over the text without its breaks, so a match may span two lines and the result
  // is an index that getText understands.
  std::u16string plain;
  for (char16_t ch : *s)
    if (ch != u'\n') plain += ch;
  std::u16string needle = c.machine.Str(c.Arg(1));
  bool caseSensitive = c.machine.Bool(c.Arg(2));
  double from = c.machine.Num(c.Arg(0));
  // Capped before the cast so that a huge number fits into size_t. One past the size is enough to
  // fail the next check: with 10 characters, 1e300 becomes 11 and gives -1. Negative and
  // non-finite starts search from 0.
  size_t start = std::isfinite(from) && from > 0 ? size_t(std::min(from, double(plain.size()) + 1)) : 0;
  if (needle.empty() || start > plain.size()) return Value(-1.0);
  for (size_t i = start; i + needle.size() <= plain.size(); ++i)
    if (SameName(std::u16string_view(plain).substr(i, needle.size()), needle, caseSensitive))
      return Value(double(i));
  return Value(-1.0);
}

// setSelected does nothing, so no character ever counts as selected; the answers below are
// constant for a snapshot and undefined for other objects.
Value GetSelected(NativeCall& c) { return TextOf(c) ? Value(false) : Value(); }
Value GetSelectedText(NativeCall& c) { return TextOf(c) ? Value(u"") : Value(); }
Value Nothing(NativeCall&) { return Value(); }
Value HitTestTextNearPos(NativeCall& c) { return TextOf(c) ? Value(-1.0) : Value(); }

const BuiltinMethod kMethods[] = {
    {u"getCount", GetCount},
    {u"setSelected", Nothing},
    {u"getSelected", GetSelected},
    {u"getText", GetText},
    {u"getSelectedText", GetSelectedText},
    {u"hitTestTextNearPos", HitTestTextNearPos},
    {u"findText", FindText},
    {u"setSelectColor", Nothing},
};

}  // namespace

Value GetTextSnapshot(NativeCall& c) {
  if (!c.self || !c.self->display || !c.self->display->AsClip()) return Value();
  // Whatever TextSnapshot names now makes the snapshot, as the original player did.
  Value arg(c.self);
  return c.machine.Construct(c.machine.Get(c.machine.global, u"TextSnapshot"),
                             std::span<const Value>(&arg, 1));
}

void InstallTextSnapshot(Machine& m) {
  Object* proto = m.NewObject();
  m.prototypes[u"TextSnapshot"] = proto;
  DefineMethods(m, proto, kMethods);
  DefineClass(m, u"TextSnapshot", Construct, Construct, proto);
}

}  // namespace parlo::avm1

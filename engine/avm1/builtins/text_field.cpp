/*
 * Gives scripts the TextField class and the clip method that creates fields. Property reads and
 * writes run through one accessor table into GetProp and SetProp, which work on the text::Field
 * inside the stage object. A field may be bound to a timeline variable: PullVariable brings the
 * variable's value into the field, PushVariable writes the field's text out, and boundText
 * remembers the last text exchanged so that neither side echoes the other. Code that edits text
 * must finish with TextFieldChanged, which refits the field and then pushes.
 */
#include "engine/avm1/builtins/text_field.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/selection.h"
#include "engine/avm1/builtins/text_format.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/interpreter.h"

namespace parlo::avm1 {

namespace {

// The kind is checked before the cast, so a field method borrowed by another object gets null here
// and its callers do nothing or return undefined.
stage::EditText* EditOf(Object* o) {
  if (!o || !o->display || o->display->Kind() != stage::ObjectKind::EditText) return nullptr;
  return static_cast<stage::EditText*>(o->display);
}
stage::EditText* Self(NativeCall& c) { return EditOf(c.self); }

// Runs `f` with an activation on the clip the field is in, as the variable's own timeline.
template <class F>
void OnParentTimeline(Machine& m, stage::EditText& e, F&& f) {
  // A field with no parent, or inside a container that is not a clip, has no timeline for its
  // variable; `f` is then not called at all.
  stage::Container* parent = e.Parent();
  stage::MovieClip* clip = parent ? parent->AsClip() : nullptr;
  if (!clip) return;
  Activation a;
  a.base = a.target = clip;
  a.scope = {m.global, m.ClipObject(clip)};
  // Runs parallel to `scope`: one kind for each object, in the same order.
  a.kinds = {kScopeGlobal, kScopeTarget};
  a.version = m.Version();
  f(a);
}

// The form exchanged with the bound variable: the markup when html is on, the plain text
// otherwise.
std::u16string Shown(const text::Field& f) { return f.html ? f.HtmlText() : f.Text(); }

// Fitting comes first because it may change the field's size, on which the scroll limit depends.
// Scroll counts lines from 1, so 1 is the top.
void Refit(stage::EditText& e) {
  e.field.FitToText(&e.Movie());
  e.field.scroll = std::clamp(e.field.scroll, 1, e.field.MaxScroll(&e.Movie()));
}

// The field shows its variable: it takes the variable's value, or gives it its own text when
// the variable does not exist yet.
void PullVariable(Machine& m, stage::EditText& e) {
  if (e.field.variable.empty()) return;
  OnParentTimeline(m, e, [&](Activation& a) {
    Value v = GetVariable(m, a, e.field.variable);
    // The first pull on a missing variable creates it from the field. Recording boundText makes
    // the next pull see no change.
    if (v.IsUndefined()) {
      SetVariable(m, a, e.field.variable, Value(Shown(e.field)));
      e.boundText = Shown(e.field);
      return;
    }
    std::u16string text = m.Str(v);
    // Unchanged since the last exchange, so the field keeps what it has. Without this test each
    // pull would compare against the field and could parse the same text again.
    if (text == e.boundText) return;
    e.boundText = text;
    // The field already shows this text; setting it again would rebuild the content for nothing.
    if (text == Shown(e.field)) return;
    e.field.SetHtmlText(text);
    // Refit and not TextFieldChanged, which would write the value straight back to the variable it
    // came from.
    Refit(e);
  });
}

void PushVariable(Machine& m, stage::EditText& e) {
  if (e.field.variable.empty()) return;
  // Recorded before the write, so the next PullVariable recognises the field's own text and does
  // not load it again.
  e.boundText = Shown(e.field);
  OnParentTimeline(m, e, [&](Activation& a) { SetVariable(m, a, e.field.variable, Value(e.boundText)); });
}

// Tells scripts "not set" as null, not undefined.
Value Nullable(const std::optional<std::u16string>& s) { return s ? Value(*s) : Value(Null{}); }

const char16_t* AutoSizeName(text::AutoSize a) {
  switch (a) {
    case text::AutoSize::Left:
      return u"left";
    case text::AutoSize::Center:
      return u"center";
    case text::AutoSize::Right:
      return u"right";
    default:
      return u"none";
  }
}

// The false asks for a comparison that ignores case.
bool SameFolded(std::u16string_view a, std::u16string_view b) { return SameName(a, b, false); }

// The numbers index kPropNames and kAccessors and are the template arguments of Getter and Setter.
// A new property goes before kPropCount, with its name at the same place in kPropNames and a case
// in GetProp and, if writable, in SetProp.
enum Prop {
  kText,
  kHtmlText,
  kHtml,
  kLength,
  kTextColor,
  kTextWidth,
  kTextHeight,
  kType,
  kBorder,
  kBorderColor,
  kBackground,
  kBackgroundColor,
  kAutoSize,
  kWordWrap,
  kMultiline,
  kSelectable,
  kPassword,
  kMaxChars,
  kRestrict,
  kVariable,
  kScroll,
  kMaxScroll,
  kHScroll,
  kMaxHScroll,
  kBottomScroll,
  kEmbedFonts,
  kCondenseWhite,
  kMouseWheelEnabled,
  kTabIndex,
  kAntiAliasType,
  kGridFitType,
  kSharpness,
  kThickness,
  kPropCount
};
// Must follow the order of Prop exactly: a name out of place would attach a getter to the wrong
// property, and one left out would leave a null name at the end.
constexpr const char16_t* kPropNames[kPropCount] = {
    u"text",         u"htmlText",      u"html",          u"length",
    u"textColor",    u"textWidth",     u"textHeight",    u"type",
    u"border",       u"borderColor",   u"background",    u"backgroundColor",
    u"autoSize",     u"wordWrap",      u"multiline",     u"selectable",
    u"password",     u"maxChars",      u"restrict",      u"variable",
    u"scroll",       u"maxscroll",     u"hscroll",       u"maxhscroll",
    u"bottomScroll", u"embedFonts",    u"condenseWhite", u"mouseWheelEnabled",
    u"tabIndex",     u"antiAliasType", u"gridFitType",   u"sharpness",
    u"thickness"};
// These are worked out from the text and its layout, so MakeAccessors gives them no setter.
constexpr bool ReadOnly(int p) {
  return p == kLength || p == kTextWidth || p == kTextHeight || p == kMaxScroll || p == kMaxHScroll ||
         p == kBottomScroll;
}

// Reading text or htmlText pulls the bound variable first, so a script sees a value just assigned
// to the variable without waiting for SyncBoundFields.
Value GetProp(Machine& m, stage::EditText& e, int p) {
  text::Field& f = e.field;
  const swf::Movie* movie = &e.Movie();
  switch (p) {
    case kText:
      PullVariable(m, e);
      return Value(f.Text());
    case kHtmlText:
      PullVariable(m, e);
      return Value(f.HtmlText());
    case kHtml:
      return Value(f.html);
    case kLength:
      return Value(double(f.Text().size()));
    case kTextColor:
      // A default format without a colour reads as 0, black.
      return Value(double(f.newFormat.color.value_or(0)));
    case kTextWidth:
      return Value(std::round(f.TextWidth(movie)));
    case kTextHeight:
      return Value(std::round(f.TextHeight(movie)));
    case kType:
      return Value(f.input ? u"input" : u"dynamic");
    case kBorder:
      return Value(f.border);
    case kBorderColor:
      return Value(double(f.borderColor));
    case kBackground:
      return Value(f.background);
    case kBackgroundColor:
      return Value(double(f.backgroundColor));
    case kAutoSize:
      return Value(AutoSizeName(f.autoSize));
    case kWordWrap:
      return Value(f.wordWrap);
    case kMultiline:
      return Value(f.multiline);
    case kSelectable:
      return Value(f.selectable);
    case kPassword:
      return Value(f.password);
    case kMaxChars:
      return f.maxChars ? Value(double(*f.maxChars)) : Value(Null{});
    case kRestrict:
      return Nullable(f.restrict);
    case kVariable:
      return f.variable.empty() ? Value(Null{}) : Value(f.variable);
    case kScroll:
      return Value(double(f.scroll));
    case kMaxScroll:
      return Value(double(f.MaxScroll(movie)));
    case kHScroll:
      return Value(f.hscroll);
    case kMaxHScroll: {
      if (f.wordWrap) return Value(0.0);  // wrapped lines never need it
      // How far the text is wider than the field less a gutter on each side. Rounding up lets the
      // last part of a pixel be scrolled into view: 20.3 over gives 21.
      double over = f.TextWidth(movie) - (f.WidthPx() - 2 * text::kGutter);
      return Value(over > 0 ? std::ceil(over) : 0.0);
    }
    case kBottomScroll:
      return Value(double(f.BottomScroll(movie)));
    case kEmbedFonts:
      return Value(f.embedFonts);
    case kCondenseWhite:
      return Value(f.condenseWhite);
    case kMouseWheelEnabled:
      return Value(f.mouseWheelEnabled);
    case kTabIndex:
      // Unset reads as undefined, matching the setter, where undefined clears it.
      return e.tabIndex ? Value(double(*e.tabIndex)) : Value();
    case kAntiAliasType:
      return Value(f.antiAliasType);
    case kGridFitType:
      return Value(f.gridFitType);
    case kSharpness:
      return Value(f.sharpness);
    case kThickness:
      return Value(f.thickness);
    default:
      return Value();
  }
}

// Keeps the low 24 bits: 0x1FF0000 becomes 0xFF0000, and -1 wraps to 0xFFFFFF.
uint32_t Color(Machine& m, const Value& v) { return ToUint32(m.Num(v)) & 0xFFFFFF; }

// Cases that replace the text end in TextFieldChanged; those that only alter how it is laid out
// call Refit, since the variable need not change. `self` is the script object of `e`, needed for
// the onScroller broadcast.
void SetProp(Machine& m, Object* self, stage::EditText& e, int p, const Value& v) {
  text::Field& f = e.field;
  switch (p) {
    case kText:
      f.SetText(m.Str(v));
      TextFieldChanged(m, e);
      break;
    case kHtmlText:
      f.SetHtmlText(m.Str(v));
      TextFieldChanged(m, e);
      break;
    case kHtml:
      f.html = m.Bool(v);
      break;
    case kTextColor: {
      // A format holding nothing but the colour goes to both newFormat, which the getter reads,
      // and the whole present text, so the two agree.
      text::TextFormat color;
      color.color = Color(m, v);
      f.newFormat.Apply(color);
      f.content.SetFormat(0, f.content.Size(), color);
      break;
    }
    case kType: {
      // A name other than these two leaves the type as it was.
      std::u16string t = m.Str(v);
      if (SameFolded(t, u"input"))
        f.input = true;
      else if (SameFolded(t, u"dynamic"))
        f.input = false;
      break;
    }
    case kBorder:
      f.border = m.Bool(v);
      break;
    case kBorderColor:
      f.borderColor = Color(m, v);
      break;
    case kBackground:
      f.background = m.Bool(v);
      break;
    case kBackgroundColor:
      f.backgroundColor = Color(m, v);
      break;
    case kAutoSize: {
      // true means "left", false "none"; names in any case; anything else "none".
      text::AutoSize a = text::AutoSize::None;
      if (v.IsBoolean()) {
        a = v.AsBoolean() ? text::AutoSize::Left : text::AutoSize::None;
      } else if (v.IsString() || v.IsObject()) {
        std::u16string s = m.Str(v);
        if (SameFolded(s, u"left"))
          a = text::AutoSize::Left;
        else if (SameFolded(s, u"center"))
          a = text::AutoSize::Center;
        else if (SameFolded(s, u"right"))
          a = text::AutoSize::Right;
      }
      f.autoSize = a;
      Refit(e);
      break;
    }
    case kWordWrap:
      f.wordWrap = m.Bool(v);
      Refit(e);
      break;
    case kMultiline:
      f.multiline = m.Bool(v);
      Refit(e);
      break;
    case kSelectable:
      f.selectable = m.Bool(v);
      break;
    case kPassword:
      f.password = m.Bool(v);
      break;
    case kMaxChars: {
      // Null, undefined, a number that is not finite, and one that truncates to zero or less all
      // remove the limit, so 0.5 does too. The getter then gives null.
      double n = m.Num(v);
      if (v.IsNull() || v.IsUndefined() || !std::isfinite(n) || ToInt32(n) <= 0)
        f.maxChars.reset();
      else
        f.maxChars = ToInt32(n);
      break;
    }
    case kRestrict:
      if (v.IsNull() || v.IsUndefined() || m.Str(v).empty())
        f.restrict.reset();
      else
        f.restrict = m.Str(v);
      break;
    case kVariable:
      f.variable = v.IsNull() || v.IsUndefined() ? u"" : m.Str(v);
      // The remembered text belongs to the old variable. Left in place, a new variable holding the
      // same text would be taken as already exchanged and not loaded.
      e.boundText.clear();
      PullVariable(m, e);
      break;
    case kScroll: {
      double n = m.Num(v);
      if (!std::isfinite(n)) break;
      int old = f.scroll;
      f.scroll = std::clamp(ToInt32(n), 1, f.MaxScroll(&e.Movie()));
      // Only a real move is announced. With a maximum of 7, setting 99 moves to 7 and broadcasts;
      // setting 99 again is silent, so a handler that sets the same position does not call itself
      // endlessly.
      if (f.scroll != old) {
        Value arg(self);
        BroadcastMessage(m, self, u"onScroller", std::span<const Value>(&arg, 1));
      }
      break;
    }
    case kHScroll: {
      double n = m.Num(v);
      // Asking the getter keeps one definition of the limit, including 0 for wrapped text. With a
      // limit of 10, 12.7 becomes 10; with a limit of 30 it becomes 12.
      double most = GetProp(m, e, kMaxHScroll).AsNumber();
      if (std::isfinite(n)) f.hscroll = std::clamp(std::floor(n), 0.0, most);
      break;
    }
    case kEmbedFonts:
      f.embedFonts = m.Bool(v);
      Refit(e);
      break;
    case kCondenseWhite:
      f.condenseWhite = m.Bool(v);
      break;
    case kMouseWheelEnabled:
      f.mouseWheelEnabled = m.Bool(v);
      break;
    case kAntiAliasType:
    case kGridFitType: {
      // Only the names each knows.
      std::u16string name = m.Str(v);
      // Compared with exact case, unlike type and autoSize; another name leaves the setting alone.
      if (p == kAntiAliasType && (name == u"normal" || name == u"advanced")) f.antiAliasType = name;
      if (p == kGridFitType && (name == u"none" || name == u"pixel" || name == u"subpixel"))
        f.gridFitType = name;
      break;
    }
    case kSharpness:
    case kThickness: {
      double n = m.Num(v);
      // The conditional picks the member itself, so the assignment goes to either sharpness or
      // thickness. NaN and infinities are ignored.
      if (std::isfinite(n)) (p == kSharpness ? f.sharpness : f.thickness) = n;
      break;
    }
    case kTabIndex:
      if (v.IsUndefined())
        e.tabIndex.reset();
      else
        e.tabIndex = ToUint32(m.Num(v));
      break;
    default:
      break;
  }
}

// The property number is fixed at compile time, which gives each property its own function: the
// call itself does not say which property is being read.
template <int P>
Value Getter(NativeCall& c) {
  stage::EditText* e = Self(c);
  return e ? GetProp(c.machine, *e, P) : Value();
}
// Writing to something that is not a text field is silently ignored.
template <int P>
Value Setter(NativeCall& c) {
  if (stage::EditText* e = Self(c)) SetProp(c.machine, c.self, *e, P, c.Arg(0));
  return Value();
}

// One script property; `set` is null where it cannot be written.
struct Accessor {
  const char16_t* name;
  NativeFunction get, set;
};
// Expands 0 to kPropCount - 1 into one entry each, so entry i belongs to Prop i. InstallTextField
// relies on this when it looks up kTabIndex.
template <size_t... I>
constexpr std::array<Accessor, sizeof...(I)> MakeAccessors(std::index_sequence<I...>) {
  return {Accessor{kPropNames[I], Getter<int(I)>, ReadOnly(int(I)) ? nullptr : Setter<int(I)>}...};
}
constexpr auto kAccessors = MakeAccessors(std::make_index_sequence<kPropCount>());

// [begin, end) of the text from a method's first arguments: none for all of it, one for a
// character, two for a range; out of range clamps.
std::pair<size_t, size_t> Range(NativeCall& c, size_t count, size_t size) {
  // NaN, negative numbers and infinities become 0, and larger numbers stop at the size. For a text
  // of 5, (2) gives [2, 3), (2, 9) gives [2, 5), and (4, 1) gives the empty [4, 4).
  auto at = [&](size_t i) {
    double n = c.machine.Num(c.Arg(i));
    return std::isfinite(n) && n > 0 ? size_t(std::min(n, double(size))) : size_t(0);
  };
  if (count == 0) return {0, size};
  size_t b = at(0);
  if (count == 1) return {b, std::min(b + 1, size)};
  return {b, std::max(b, at(1))};
}

Value GetTextFormat(NativeCall& c) {
  stage::EditText* e = Self(c);
  if (!e) return Value();
  // Arguments after the second are ignored by capping the count.
  auto [b, end] = Range(c, std::min<size_t>(c.Count(), 2), e->field.content.Size());
  return Value(MakeTextFormat(c.machine, e->field.content.FormatOf(b, end, e->field.newFormat)));
}

Value SetTextFormat(NativeCall& c) {
  stage::EditText* e = Self(c);
  if (!e || c.Count() == 0) return Value();
  // The format follows the positions, so its index is also the number of positions: (f) formats
  // everything, (3, f) the character at 3, (2, 5, f) the range [2, 5). Past three arguments, the
  // third is still the format.
  size_t formatArg = std::min<size_t>(c.Count() - 1, 2);
  if (!c.Arg(formatArg).IsObject()) return Value();
  text::TextFormat f = ReadTextFormat(c.machine, c.Arg(formatArg).AsObject());
  auto [b, end] = Range(c, formatArg, e->field.content.Size());
  e->field.content.SetFormat(b, end, f);
  // A format can change both the layout and the markup, so the field is refitted and its variable
  // updated.
  TextFieldChanged(c.machine, *e);
  return Value();
}

Value GetNewTextFormat(NativeCall& c) {
  stage::EditText* e = Self(c);
  return e ? Value(MakeTextFormat(c.machine, e->field.newFormat)) : Value();
}

Value SetNewTextFormat(NativeCall& c) {
  stage::EditText* e = Self(c);
  // Only the default format changes; the present text keeps its own, so no refit or push is
  // needed.
  if (e && c.Arg(0).IsObject()) e->field.newFormat.Apply(ReadTextFormat(c.machine, c.Arg(0).AsObject()));
  return Value();
}

Value ReplaceText(NativeCall& c) {
  stage::EditText* e = Self(c);
  if (!e || c.Count() < 3) return Value();
  double b = c.machine.Num(c.Arg(0)), end = c.machine.Num(c.Arg(1));
  size_t size = e->field.content.Size();
  // The comparisons are written negated so that NaN is refused as well. A begin equal to the size
  // appends, an end past the text is cut to it, and an end before the begin does nothing.
  if (!(b >= 0) || !(end >= b) || b > double(size)) return Value();
  e->field.Replace(size_t(b), size_t(std::min(end, double(size))), c.machine.Str(c.Arg(2)));
  TextFieldChanged(c.machine, *e);
  return Value();
}

Value ReplaceSel(NativeCall& c) {
  stage::EditText* e = Self(c);
  if (!e || c.Count() == 0) return Value();
  size_t size = e->field.content.Size();
  // The stored selection may lie past a text that has since become shorter: 3 to 8 in a text of 5
  // becomes 3 to 5. Limiting the begin first keeps the bounds given to clamp in order.
  size_t b = std::min(e->selectionBegin, size), end = std::clamp(e->selectionEnd, b, size);
  std::u16string text = c.machine.Str(c.Arg(0));
  e->field.Replace(b, end, text);
  // The selection collapses behind the inserted text: replacing from 2 with "abc" puts the caret
  // at 5.
  e->selectionBegin = e->selectionEnd = e->caret = b + text.size();
  TextFieldChanged(c.machine, *e);
  return Value();
}

Value GetDepth(NativeCall& c) {
  stage::EditText* e = Self(c);
  // The stage keeps depths 16384 higher than scripts see them; CreateTextField adds the same
  // offset.
  return e ? Value(double(e->depth - 16384)) : Value();
}

Value RemoveTextField(NativeCall& c) {
  stage::EditText* e = Self(c);
  int32_t depth = e ? e->depth - 16384 : -1;
  // Only script depths 0 to 1048575 may be removed. A field stored at depth 5, below the offset,
  // comes out as -16379 and stays.
  if (!e || !e->Parent() || depth < 0 || depth >= 1048576) return Value();
  // Done while the field is still on the stage; otherwise the machine's focus would go on pointing
  // at a removed object.
  if (c.machine.focus == e) SetFocusTo(c.machine, nullptr);  // what leaves the stage loses the focus
  c.machine.GetStage().Remove(*e);
  return Value();
}

const BuiltinMethod kMethods[] = {
    {u"replaceSel", ReplaceSel},
    {u"replaceText", ReplaceText},
    {u"getTextFormat", GetTextFormat},
    {u"setTextFormat", SetTextFormat},
    {u"getNewTextFormat", GetNewTextFormat},
    {u"setNewTextFormat", SetNewTextFormat},
    {u"getDepth", GetDepth},
    {u"removeTextField", RemoveTextField},
};

Value GetFontList(NativeCall& c) {
  return Value(c.machine.NewArray({Value(u"_sans"), Value(u"_serif"), Value(u"_typewriter"), Value(u"Arial"),
                                   Value(u"Courier New"), Value(u"Times New Roman")}));
}

// Walks the tree from `d` downwards, pulling the variable of each text field it meets.
void Visit(Machine& m, stage::DisplayObject& d) {
  if (d.Kind() == stage::ObjectKind::EditText) PullVariable(m, static_cast<stage::EditText&>(d));
  if (auto* c = d.AsContainer())
    for (auto& [depth, child] : c->Children()) Visit(m, *child);
}

}  // namespace

// The last step of each text edit made here by a script. PullVariable must not use it, since the
// push would answer the pull.
void TextFieldChanged(Machine& m, stage::EditText& e) {
  Refit(e);
  PushVariable(m, e);
}

// The field is put on its own listener list, so a broadcast such as onScroller also reaches a
// handler defined on the field itself. InitializeBroadcaster has to run first, as the list is
// fetched from the object right after.
void InitTextFieldObject(Machine& m, Object* o) {
  InitializeBroadcaster(m, o);
  m.Get(o, u"_listeners").AsObject()->elements.push_back(Value(o));
}

// Called on a clip with name, depth, x, y, width and height; with fewer than six arguments nothing
// is created.
Value CreateTextField(NativeCall& c) {
  stage::MovieClip* clip = c.self && c.self->display ? c.self->display->AsClip() : nullptr;
  if (!clip || c.Count() < 6) return Value();
  Machine& m = c.machine;
  int32_t depth = ToInt32(m.Num(c.Arg(1))) + 16384;
  auto& stage = m.GetStage();
  // The new field takes over the depth, so whatever the clip holds there leaves the stage first.
  if (auto* old = clip->ChildAt(depth)) stage.Remove(*old);
  auto* e = stage.GetHeap().Make<stage::EditText>(stage::ObjectKind::EditText, clip->MoviePtr(), uint16_t(0));
  e->depth = depth;
  e->name = m.Str(c.Arg(0));
  e->placedByScript = true;
  e->field.version = clip->Movie().version;
  // Twips, within what a rectangle holds.
  auto twips = [&](size_t i) {
    double n = m.Num(c.Arg(i));
    // Twenty twips make a pixel, so 10.5 becomes 210. NaN and infinities give 0, and the limit of
    // 1e9 keeps the later conversion to int32_t in range.
    return std::isfinite(n) ? std::clamp(std::round(n * 20), -1e9, 1e9) : 0.0;
  };
  e->matrix.tx = twips(2);
  e->matrix.ty = twips(3);
  // The order is xMin, xMax, yMin, yMax, relative to the position in the matrix. Negative sizes
  // become 0.
  e->field.bounds = {0, int32_t(std::max(0.0, twips(4))), 0, int32_t(std::max(0.0, twips(5)))};
  // The depth must be set by now, because Insert receives nothing but the field.
  clip->Insert(e);
  Object* o = m.ClipObject(e);
  // The field is created in either case; only scripts of version 8 and later get it as the result.
  return m.Version() >= 8 ? Value(o) : Value();
}

// Brings variable changes to every field on the stage, level by level. Without this call a field
// would catch up only when a script reads its text or sets its variable property.
void SyncBoundFields(Machine& m) {
  for (auto& [level, root] : m.GetStage().Levels())
    if (root) Visit(m, *root);
}

void InstallTextField(Machine& m) {
  Object* proto = m.NewObject();
  m.prototypes[u"TextField"] = proto;
  DefineMethods(m, proto, kMethods);
  for (const Accessor& a : kAccessors) {
    // tabIndex alone shows in for..in, as in the original.
    uint16_t flags = a.get == kAccessors[kTabIndex].get
                         ? property_flags::DontDelete
                         : property_flags::DontEnum | property_flags::DontDelete;
    // Put creates the slot with its flags, and the natives are then attached to it. A property
    // without a setter keeps only its getter.
    Property& p = proto->Put(a.name, Value(), flags);
    p.getter = m.NewNative(a.get);
    if (a.set) p.setter = m.NewNative(a.set);
  }
  // Fields take filters as clips do, through the same property.
  if (const Property* filters = m.clipProto->FindOwn(u"filters", true)) {
    // The clip prototype must be set up before this runs: its filters property supplies the
    // getter, setter and flags, and fields get none if it is absent.
    Property& p = proto->Put(u"filters", Value(), filters->flags);
    p.getter = filters->getter;
    p.setter = filters->setter;
  }
  // No call or construct function is given; working fields come from CreateTextField.
  Object* ctor = DefineClass(m, u"TextField", nullptr, nullptr, proto);
  const BuiltinMethod kStatic[] = {{u"getFontList", GetFontList}};
  DefineMethods(m, ctor, kStatic);
}

}  // namespace parlo::avm1

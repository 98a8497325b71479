/*
 * Converts between text::TextFormat, whose fields are optional, and script objects that have one
 * property per field, with null standing for unset. The Field enum indexes kNames and selects the
 * case in FieldValue and SetField, so one loop over the fields serves constructing, making and
 * reading. MakeTextFormat goes from struct to object and ReadTextFormat goes back. Construct sends
 * each given argument through both directions, so a new object already holds coerced values.
 */
#include "engine/avm1/builtins/text_format.h"

#include <cmath>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// The fields in the order of the constructor's arguments, then the rest.
enum Field {
  kFont,
  kSize,
  kColor,
  kBold,
  kItalic,
  kUnderline,
  kUrl,
  kTarget,
  kAlign,
  kLeftMargin,
  kRightMargin,
  kIndent,
  kLeading,
  kBlockIndent,
  kBullet,
  kTabStops,
  kKerning,
  kLetterSpacing,
  // Stays last: it sizes kNames and ends the loops over the fields.
  kFieldCount
};
// Indexed by Field, so both must keep the same order. The size is fixed by kFieldCount, and a name
// left out would leave a null pointer at the end.
constexpr const char16_t* kNames[kFieldCount] = {
    u"font",    u"size",        u"color",  u"bold",       u"italic",      u"underline",
    u"url",     u"target",      u"align",  u"leftMargin", u"rightMargin", u"indent",
    u"leading", u"blockIndent", u"bullet", u"tabStops",   u"kerning",     u"letterSpacing"};
// kFont is 0 and kLeading is 12, so the constructor takes 13 arguments. The fields from
// blockIndent on start as null whatever is passed.
constexpr int kConstructorArguments = kLeading + 1;

const char16_t* AlignName(text::Align a) {
  switch (a) {
    case text::Align::Right:
      return u"right";
    case text::Align::Center:
      return u"center";
    case text::Align::Justify:
      return u"justify";
    default:
      return u"left";
  }
}

template <class T>
Value Maybe(const std::optional<T>& v) {
  return v ? Value(*v) : Value(Null{});
}

// Gives the script value of one field, null when the format leaves it unset.
Value FieldValue(Machine& m, const text::TextFormat& f, int field) {
  switch (field) {
    case kFont:
      return Maybe(f.font);
    case kSize:
      return Maybe(f.size);
    case kColor:
      return f.color ? Value(double(*f.color)) : Value(Null{});
    case kBold:
      return Maybe(f.bold);
    case kItalic:
      return Maybe(f.italic);
    case kUnderline:
      return Maybe(f.underline);
    case kUrl:
      return Maybe(f.url);
    case kTarget:
      return Maybe(f.target);
    case kAlign:
      return f.align ? Value(AlignName(*f.align)) : Value(Null{});
    case kLeftMargin:
      return Maybe(f.leftMargin);
    case kRightMargin:
      return Maybe(f.rightMargin);
    case kIndent:
      return Maybe(f.indent);
    case kLeading:
      return Maybe(f.leading);
    case kBlockIndent:
      return Maybe(f.blockIndent);
    case kBullet:
      return Maybe(f.bullet);
    case kTabStops: {
      if (!f.tabStops) return Value(Null{});
      // A new array is built on each read, so a script that changes it does not change the format.
      std::vector<Value> stops;
      for (double s : *f.tabStops) stops.emplace_back(s);
      return Value(m.NewArray(std::move(stops)));
    }
    case kKerning:
      return Maybe(f.kerning);
    case kLetterSpacing:
      return Maybe(f.letterSpacing);
    default:
      return Value(Null{});
  }
}

// Coerces `v` to the type of the field and stores it. Input that cannot be used for a number, a
// color or an alignment leaves the field as it was, which in a fresh format means unset.
void SetField(Machine& m, text::TextFormat& f, int field, const Value& v) {
  // NaN and the infinities are dropped here, so they never reach the layout values.
  auto number = [&](std::optional<double>& out) {
    double n = m.Num(v);
    if (std::isfinite(n)) out = n;
  };
  switch (field) {
    case kFont:
      f.font = m.Str(v);
      break;
    case kSize:
      number(f.size);
      break;
    case kColor: {
      double n = m.Num(v);
      // Only the low 24 bits stay: -1 becomes 0xFFFFFF and 0x1FF0000 becomes 0xFF0000.
      if (std::isfinite(n)) f.color = uint32_t(int64_t(n)) & 0xFFFFFF;
      break;
    }
    case kBold:
      f.bold = m.Bool(v);
      break;
    case kItalic:
      f.italic = m.Bool(v);
      break;
    case kUnderline:
      f.underline = m.Bool(v);
      break;
    case kUrl:
      f.url = m.Str(v);
      break;
    case kTarget:
      f.target = m.Str(v);
      break;
    case kAlign: {
      std::u16string a = m.Str(v);
      // Folding the case first lets a script write the word in any case. A word that matches none
      // of the four leaves the alignment unset.
      for (char16_t& c : a) c = FoldCase(c);
      if (a == u"left")
        f.align = text::Align::Left;
      else if (a == u"right")
        f.align = text::Align::Right;
      else if (a == u"center")
        f.align = text::Align::Center;
      else if (a == u"justify")
        f.align = text::Align::Justify;
      break;
    }
    case kLeftMargin:
      number(f.leftMargin);
      break;
    case kRightMargin:
      number(f.rightMargin);
      break;
    case kIndent:
      number(f.indent);
      break;
    case kLeading:
      number(f.leading);
      break;
    case kBlockIndent:
      number(f.blockIndent);
      break;
    case kBullet:
      f.bullet = m.Bool(v);
      break;
    case kTabStops: {
      // A value that is not an object gives an empty list, which is a set field and not an unset
      // one.
      std::vector<double> stops;
      if (v.IsObject())
        for (const Value& e : v.AsObject()->elements) stops.push_back(m.Num(e));
      f.tabStops = std::move(stops);
      break;
    }
    case kKerning:
      f.kerning = m.Bool(v);
      break;
    case kLetterSpacing:
      number(f.letterSpacing);
      break;
  }
}

Value Construct(NativeCall& c) {
  // Serves both as the plain call and as the constructor; without a `self` it makes the object
  // itself.
  Object* o = c.self ? c.self : c.machine.Make(c.machine.Prototype(u"TextFormat"));
  for (int i = 0; i < kFieldCount; ++i) {
    Value v = i < kConstructorArguments && i < int(c.Count()) ? c.Arg(size_t(i)) : Value(Null{});
    // An argument passed as undefined counts as one not given.
    if (v.IsUndefined()) v = Value(Null{});
    if (!v.IsNull()) {
      // The round trip through an empty format normalizes the argument: a size of "12" is stored
      // as the number 12, and one that converts to NaN comes back as null.
      text::TextFormat f;
      SetField(c.machine, f, i, v);
      v = FieldValue(c.machine, f, i);
    }
    c.machine.Set(o, kNames[i], v);
  }
  return Value(o);
}

}  // namespace

Object* MakeTextFormat(Machine& m, const text::TextFormat& f) {
  Object* o = m.Make(m.Prototype(u"TextFormat"));
  for (int i = 0; i < kFieldCount; ++i) m.Set(o, kNames[i], FieldValue(m, f, i));
  return o;
}

text::TextFormat ReadTextFormat(Machine& m, Object* o) {
  text::TextFormat f;
  if (!o) return f;
  // Properties that are undefined or null stay unset in the result, so a caller can tell them from
  // values the script chose.
  for (int i = 0; i < kFieldCount; ++i) {
    Value v = m.Get(o, kNames[i]);
    if (!v.IsUndefined() && !v.IsNull()) SetField(m, f, i, v);
  }
  return f;
}

void InstallTextFormat(Machine& m) {
  Object* proto = m.NewObject();
  // Construct and MakeTextFormat look the prototype up under this name.
  m.prototypes[u"TextFormat"] = proto;
  DefineClass(m, u"TextFormat", Construct, Construct, proto);
}

}  // namespace parlo::avm1

/*
 * Builds the script String class: a prototype of text methods, the fromCharCode static, and
 * natives for calling and constructing. The prototype methods turn their receiver into UTF-16 text
 * through Text, and those that take positions read them through Int. They work on copies and
 * return new values, so the receiver keeps its text. Positions and lengths count UTF-16 code
 * units, so a character stored as a surrogate pair counts as two.
 */
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/case_table.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

// A String object gives its stored primitive directly; another receiver, such as an array
// borrowing a String method, goes through the machine's general string conversion. No receiver
// counts as empty text.
std::u16string Text(NativeCall& c) {
  if (!c.self) return u"";
  if (c.self->cls == ObjectClass::String && c.self->primitive.IsString()) return c.self->primitive.AsString();
  return c.machine.Str(Value(c.self));
}
// An argument left out and one passed as undefined both give `otherwise`. The wrap turns
// 4294967295 into -1. The 64-bit result lets callers add a text length without overflow.
int64_t Int(NativeCall& c, size_t i, int64_t otherwise) {
  if (i >= c.Count() || c.Arg(i).IsUndefined()) return otherwise;
  return ToInt32(c.machine.Num(c.Arg(i)));  // positions wrap at 32 bits
}
Value ToStringMethod(NativeCall& c) { return Value(Text(c)); }
Value CharAt(NativeCall& c) {
  std::u16string s = Text(c);
  int64_t i = Int(c, 0, 0);
  return Value(i >= 0 && i < int64_t(s.size()) ? s.substr(size_t(i), 1) : std::u16string());
}
// Out of range gives NaN, where charAt gives an empty string.
Value CharCodeAt(NativeCall& c) {
  std::u16string s = Text(c);
  int64_t i = Int(c, 0, 0);
  return Value(i >= 0 && i < int64_t(s.size()) ? double(s[size_t(i)]) : std::nan(""));
}
Value Concat(NativeCall& c) {
  std::u16string s = Text(c);
  for (const Value& v : c.args) s += c.machine.Str(v);
  return Value(s);
}
Value IndexOf(NativeCall& c) {
  if (c.Count() == 0) return Value();  // no argument, no answer
  std::u16string s = Text(c), f = c.machine.Str(c.Arg(0));
  int64_t from = std::max<int64_t>(0, Int(c, 1, 0));
  // A start equal to the length still goes to find, so an empty search text is found there; one
  // past it fails at once.
  if (from > int64_t(s.size())) return Value(-1.0);
  size_t r = s.find(f, size_t(from));
  return Value(r == std::u16string::npos ? -1.0 : double(r));
}
Value LastIndexOf(NativeCall& c) {
  if (c.Count() == 0) return Value();  // no argument, no answer
  std::u16string s = Text(c), f = c.machine.Str(c.Arg(0));
  // The start is the last place a match may begin, not where it must end: "abcabc" searched for
  // "abc" from 2 gives 0, from 3 gives 3.
  int64_t from = Int(c, 1, int64_t(s.size()));
  if (from < 0) return Value(-1.0);
  size_t r = s.rfind(f, size_t(from));
  return Value(r == std::u16string::npos ? -1.0 : double(r));
}
Value Slice(NativeCall& c) {
  if (c.Count() == 0) return Value();  // no argument, no answer
  std::u16string s = Text(c);
  int64_t n = int64_t(s.size());
  int64_t a = Int(c, 0, 0), b = Int(c, 1, n);
  // Negative positions count from the end: "hello" with -3 and -1 becomes 2 and 4, giving "ll".
  // Crossed positions give empty text, not a swap.
  if (a < 0) a = std::max<int64_t>(0, a + n);
  if (b < 0) b = std::max<int64_t>(0, b + n);
  a = std::min(a, n);
  b = std::min(b, n);
  return Value(a < b ? s.substr(size_t(a), size_t(b - a)) : std::u16string());
}
Value Substring(NativeCall& c) {
  if (c.Count() == 0) return Value();  // no argument, no answer
  std::u16string s = Text(c);
  int64_t n = int64_t(s.size());
  // Here negative positions become 0 and crossed ones are swapped: "hello" with 4 and 1 gives
  // "ell".
  int64_t a = std::clamp<int64_t>(Int(c, 0, 0), 0, n), b = std::clamp<int64_t>(Int(c, 1, n), 0, n);
  if (a > b) std::swap(a, b);
  return Value(s.substr(size_t(a), size_t(b - a)));
}
Value Substr(NativeCall& c) {
  if (c.Count() == 0) return Value();  // no argument, no answer
  std::u16string s = Text(c);
  int64_t n = int64_t(s.size());
  int64_t a = Int(c, 0, 0), len = Int(c, 1, n);
  if (a < 0) a = std::max<int64_t>(0, a + n);
  a = std::min(a, n);
  if (len < 0) {
    // A negative length counts from the end; one reaching the end gives nothing.
    len += n;
    // With "hello", start 1 and length -2 become length 3 and give "ell"; start 2 with the same
    // length would reach 5, the end, and gives nothing.
    if (len < 0 || a + len >= n) len = 0;
  }
  len = std::clamp<int64_t>(len, 0, n - a);
  return Value(s.substr(size_t(a), size_t(len)));
}
Value Split(NativeCall& c) {
  std::u16string s = Text(c);
  std::vector<Value> out;
  if (c.Arg(0).IsUndefined()) {
    out.push_back(Value(s));
  } else {
    std::u16string sep = c.machine.Str(c.Arg(0));
    if (sep.empty()) {
      // An empty separator would never move the search below forward, so it is handled apart: one
      // element per code unit, none for empty text.
      for (char16_t ch : s) out.push_back(Value(std::u16string(1, ch)));
    } else {
      size_t at = 0;
      for (;;) {
        size_t r = s.find(sep, at);
        if (r == std::u16string::npos) {
          // The rest is pushed even when empty, so "a," gives "a" and "".
          out.push_back(Value(s.substr(at)));
          break;
        }
        out.push_back(Value(s.substr(at, r - at)));
        at = r + sep.size();
      }
    }
  }
  // A limit counts only with a separator; one that is negative or no number keeps nothing.
  if (!c.Arg(0).IsUndefined() && c.Count() > 1 && !c.Arg(1).IsUndefined()) {
    double lim = c.machine.Num(c.Arg(1));
    if (std::isnan(lim) || lim < 0) lim = 0;
    // The limit only shortens: 2.9 keeps two elements, and infinity keeps them all.
    if (lim < double(out.size())) out.resize(size_t(lim));
  }
  return Value(c.machine.NewArray(std::move(out)));
}
Value ToLower(NativeCall& c) {
  std::u16string s = Text(c);
  for (auto& ch : s) ch = ToLowerCase(ch);
  return Value(s);
}
Value ToUpper(NativeCall& c) {
  std::u16string s = Text(c);
  for (auto& ch : s) ch = ToUpperCase(ch);
  return Value(s);
}
Value FromCharCode(NativeCall& c) {
  std::u16string s;
  for (const Value& v : c.args) {
    // Codes keep their low 16 bits, so 65601 gives "A" and 65536 counts as a zero.
    char16_t ch = char16_t(ToUint32(c.machine.Num(v)) & 0xFFFF);
    if (!ch) break;  // a zero ends the text, as it ended the player's strings
    s.push_back(ch);
  }
  return Value(s);
}
Value StringCall(NativeCall& c) { return Value(c.Count() ? c.machine.Str(c.Arg(0)) : std::u16string()); }
Value StringConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.stringProto, ObjectClass::String);
  // Text reads this primitive back when a method is called on the object.
  o->primitive = StringCall(c);
  return Value(o);
}

const BuiltinMethod kPrototype[] = {
    {u"valueOf", ToStringMethod},  {u"toString", ToStringMethod},
    {u"toUpperCase", ToUpper},     {u"toLowerCase", ToLower},
    {u"charAt", CharAt},           {u"charCodeAt", CharCodeAt},
    {u"concat", Concat},           {u"indexOf", IndexOf},
    {u"lastIndexOf", LastIndexOf}, {u"slice", Slice},
    {u"substring", Substring},     {u"split", Split},
    {u"substr", Substr},
};
const BuiltinMethod kStatics[] = {{u"fromCharCode", FromCharCode}};

}  // namespace

void InstallString(Machine& m) {
  // The prototype is stored on the machine because StringConstruct looks it up there for each new
  // object.
  m.stringProto = m.NewObject();
  DefineMethods(m, m.stringProto, kPrototype);
  Object* ctor = DefineClass(m, u"String", StringCall, StringConstruct, m.stringProto);
  DefineMethods(m, ctor, kStatics);
}

}  // namespace parlo::avm1

/*
 * Native side of the script Array class: its constructor, its prototype methods and sort's flag
 * constants, all working on an object's `elements` vector and the `holes` kept beside it. A method
 * gets the vector from Elements, or from Rearranged when positions change, and answers undefined
 * if called on something that is no array; only join and toString go on with other objects. sort
 * and sortOn share one path: copy the elements, convert what is compared, then pass Ordered a
 * comparison of two indexes. InstallArray ties these functions to the machine.
 */
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

// sort's option flags.
constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

std::vector<Value>* Elements(NativeCall& c) {
  return c.self && c.self->cls == ObjectClass::Array ? &c.self->elements : nullptr;
}
// For the methods that move elements: every element is set afterwards.
std::vector<Value>* Rearranged(NativeCall& c) {
  if (auto* e = Elements(c)) {
    c.self->holes.clear();
    return e;
  }
  return nullptr;
}
Value Push(NativeCall& c) {
  auto* e = Elements(c);
  if (!e) return Value();
  for (const Value& v : c.args) e->push_back(v);
  return Value(double(e->size()));
}
Value Pop(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e || e->empty()) return Value();
  Value v = e->back();
  e->pop_back();
  return v;
}
Value Shift(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e || e->empty()) return Value();
  Value v = e->front();
  e->erase(e->begin());
  return v;
}
Value Unshift(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e) return Value();
  e->insert(e->begin(), c.args.begin(), c.args.end());
  return Value(double(e->size()));
}
// Turns a script position into an index from 0 to `n`, counting a negative one from the end: with
// n = 5, -2 gives 3, -9 gives 0 and 9 gives 5. NaN is caught first because std::clamp would let it
// through to the integer conversion.
size_t Clamp(double v, size_t n) {
  if (std::isnan(v)) return 0;
  if (v < 0) v += double(n);
  return size_t(std::clamp(v, 0.0, double(n)));
}
Value Slice(NativeCall& c) {
  auto* e = Elements(c);
  if (!e) return Value();
  size_t n = e->size();
  size_t from = Clamp(c.machine.Num(c.Arg(0)), n);
  // An end given as undefined counts as not given, so the slice runs to the last element.
  size_t to = c.Count() > 1 && !c.Arg(1).IsUndefined() ? Clamp(c.machine.Num(c.Arg(1)), n) : n;
  std::vector<Value> out;
  // A start at or past the end gives a new empty array, and the guard keeps the iterator range
  // from running backwards.
  if (from < to) out.assign(e->begin() + from, e->begin() + to);
  return Value(c.machine.NewArray(std::move(out)));
}
Value Splice(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e || c.Count() == 0) return Value();
  size_t n = e->size();
  size_t from = Clamp(c.machine.Num(c.Arg(0)), n);
  // Without a second argument everything from `from` on goes. Otherwise the count is held to what
  // is left: with 5 elements, splice(-2, 9) starts at 3 and removes 2, and a negative or NaN count
  // removes none.
  size_t count = n - from;
  if (c.Count() > 1) {
    double d = c.machine.Num(c.Arg(1));
    count = std::isnan(d) || d < 0 ? 0 : size_t(std::min(d, double(n - from)));
  }
  // The removed elements are copied out before the erase, since they are the result.
  std::vector<Value> removed(e->begin() + from, e->begin() + from + count);
  e->erase(e->begin() + from, e->begin() + from + count);
  if (c.Count() > 2) e->insert(e->begin() + from, c.args.begin() + 2, c.args.end());
  return Value(c.machine.NewArray(std::move(removed)));
}
Value Join(NativeCall& c) {
  auto* e = Elements(c);
  if (!e && !c.self) return Value();
  std::u16string sep = c.Count() > 0 && !c.Arg(0).IsUndefined() ? c.machine.Str(c.Arg(0)) : u",";
  std::u16string out;
  // Any other object joins as many undefined elements as its length says.
  std::vector<Value> copy;
  // Works on a copy because turning an element into text can run script code, which may change the
  // array during the loop.
  if (e) {
    copy = *e;
  } else {
    double n = c.machine.Num(c.machine.Get(c.self, u"length"));
    // NaN and negative lengths fail `n > 0` and join nothing; the cap of 1048576 keeps a made-up
    // length from allocating without bound.
    copy.resize(n > 0 ? size_t(std::min(n, double(1 << 20))) : 0);
  }
  for (size_t i = 0; i < copy.size(); ++i) {
    if (i) out += sep;
    // An undefined element keeps its separators even when it adds no text: [1, undefined, 2] joins
    // as "1,,2" below version 7 and as "1,undefined,2" from 7 on. Null is written out in every
    // version.
    if (!copy[i].IsUndefined() && !copy[i].IsNull())
      out += c.machine.Str(copy[i]);
    else if (copy[i].IsNull())
      out += u"null";
    else if (c.machine.Version() >= 7)
      out += u"undefined";
  }
  return Value(out);
}
Value ToStringMethod(NativeCall& c) {
  // The empty argument list makes Join use the comma whatever toString was passed. Join is called
  // directly, so a script that replaces `join` does not change toString.
  NativeCall j{c.machine, c.self, {}, c.callee};
  return Join(j);
}
Value Concat(NativeCall& c) {
  auto* e = Elements(c);
  if (!e) return Value();
  std::vector<Value> out = *e;
  // Array arguments are spread one level deep: [1].concat([2, [3]]) gives [1, 2, [3]]. `out` is
  // separate from every source, so an array can be joined to itself.
  for (const Value& v : c.args) {
    if (v.IsObject() && v.AsObject()->cls == ObjectClass::Array)
      out.insert(out.end(), v.AsObject()->elements.begin(), v.AsObject()->elements.end());
    else
      out.push_back(v);
  }
  return Value(c.machine.NewArray(std::move(out)));
}
Value Reverse(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e) return Value();
  std::reverse(e->begin(), e->end());
  return Value(c.self);
}

// What the default comparison compares of one element, converted once for the whole sort.
struct SortKey {
  bool isNumber = false;
  double number = 0;
  std::u16string text;
};
SortKey KeyOf(Machine& m, const Value& v, int flags) {
  SortKey k;
  k.isNumber = v.IsNumber();
  if (k.isNumber) k.number = v.AsNumber();
  // The result is dropped; the call is made only for what the object's valueOf does.
  if ((flags & kNumeric) && !k.isNumber && v.IsObject()) m.Num(v);  // valueOf runs as for a number
  // Numbers get a text too: it is what counts without NUMERIC, or when the other element is no
  // number.
  k.text = m.Str(v);
  if (flags & kCaseInsensitive)
    for (auto& ch : k.text) ch = FoldCase(ch);
  return k;
}
// Numbers compare as numbers under NUMERIC; everything else as texts.
int CompareKeys(const SortKey& a, const SortKey& b, int flags) {
  // Both sides must be numbers: under NUMERIC 9 sorts before 10, but 10 and the string "9" compare
  // as texts, which puts "10" first.
  if ((flags & kNumeric) && a.isNumber && b.isNumber)
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
}

// Puts `items` (a copy of the array's elements) in the order `cmp` gives, by `flags`: into the
// array, or as the indices (RETURNINDEXEDARRAY); 0 and no change when UNIQUESORT meets equals.
template <class Compare>
Value Ordered(NativeCall& c, const std::vector<Value>& items, int flags, Compare cmp) {
  // Indexes are sorted instead of values, so `cmp` can look up keys by original position and the
  // indexed result is ready made: [30, 10, 20] gives the order 1, 2, 0.
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool equal = false;
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
    int r = cmp(i, j);
    if (r == 0 && i != j) equal = true;
    // Descending flips the test rather than the finished order, so equal elements keep their
    // original order both ways.
    return (flags & kDescending) ? r > 0 : r < 0;
  });
  if ((flags & kUniqueSort) && equal) return Value(0.0);
  if (flags & kReturnIndexedArray) {
    std::vector<Value> idx;
    for (size_t i : order) idx.push_back(Value(double(i)));
    return Value(c.machine.NewArray(std::move(idx)));
  }
  auto& e = c.self->elements;
  // Reads from `items`, as `e` is being overwritten. The second bound covers a comparer that
  // shortened the array while sorting.
  for (size_t i = 0; i < order.size() && i < e.size(); ++i) e[i] = items[order[i]];
  return Value(c.self);
}

Value Sort(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e) return Value();
  Value compare;
  int flags = 0;
  size_t at = 0;
  if (c.Arg(0).IsObject() && c.Arg(0).AsObject()->IsFunction()) {
    compare = c.Arg(0);
    at = 1;
  } else if (c.Count() > 0 && c.Arg(0).IsObject()) {
    return Value(c.self);  // an object that is no comparer: nothing is sorted
  } else if (c.Count() > 0 && !c.Arg(0).IsNumber()) {
    return Value();  // nor is anything for a primitive that is no flags
  } else if (c.Count() > 1 && !c.Arg(1).IsUndefined()) {
    at = 1;  // flags in the comparer's place give way to flags after it
  }
  // `at` is the argument that holds the flags: sort(f, 2) reads 2, and sort(1, 16) uses 16 alone.
  if (c.Count() > at) flags = ToInt32(c.machine.Num(c.Arg(at)));
  std::vector<Value> items = *e;
  Machine& m = c.machine;
  if (compare.IsObject())
    return Ordered(c, items, flags, [&](size_t i, size_t j) -> int {
      Value args[2] = {items[i], items[j]};
      double r = m.Num(m.Call(compare, nullptr, args));
      // Only the sign counts, so 0.5 means greater, where a plain cast to int would make it 0. NaN
      // counts as equal.
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    });
  std::vector<SortKey> keys;
  keys.reserve(items.size());
  for (const Value& v : items) keys.push_back(KeyOf(m, v, flags));
  return Ordered(c, items, flags, [&](size_t i, size_t j) { return CompareKeys(keys[i], keys[j], flags); });
}

// sortOn(name or [names], [flags or [flags per name]]): the elements by those properties, the
// first name first; the first name's flags decide UNIQUESORT and RETURNINDEXEDARRAY.
Value SortOn(NativeCall& c) {
  auto* e = Rearranged(c);
  if (!e || c.Count() == 0) return Value();
  Machine& m = c.machine;
  std::vector<std::u16string> names;
  std::vector<int> flags;
  auto list = [&](const Value& v, auto each) {
    if (v.IsObject() && v.AsObject()->cls == ObjectClass::Array)
      for (const Value& item : v.AsObject()->elements) each(item);
    else
      each(v);
  };
  list(c.Arg(0), [&](const Value& v) { names.push_back(m.Str(v)); });
  if (c.Count() > 1) list(c.Arg(1), [&](const Value& v) { flags.push_back(ToInt32(m.Num(v))); });
  // Also guards the `flags[0]` read below.
  if (names.empty()) return Value(c.self);
  // A single flag value serves all names; otherwise names without one get 0 and surplus flags are
  // dropped. For three names, [16] becomes 16, 16, 16 and [16, 2] becomes 16, 2, 0.
  flags.resize(names.size(), flags.size() == 1 ? flags[0] : 0);
  std::vector<Value> items = *e;
  std::vector<std::vector<SortKey>> keys(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    Object* o = m.ToObject(items[i]);
    for (size_t k = 0; k < names.size(); ++k)
      keys[i].push_back(KeyOf(m, o ? m.Get(o, names[k]) : Value(), flags[k]));
  }
  // Descending is applied per name here, so the common pass sorts ascending.
  int common = flags[0] & ~kDescending;
  return Ordered(c, items, common, [&](size_t i, size_t j) -> int {
    for (size_t k = 0; k < names.size(); ++k) {
      int r = CompareKeys(keys[i][k], keys[j][k], flags[k]);
      if (r) return (flags[k] & kDescending) ? -r : r;
    }
    return 0;
  });
}

Value ArrayConstruct(NativeCall& c) {
  Object* o = ConstructedSelf(c, c.machine.arrayProto, ObjectClass::Array);
  // One number is a length and anything else is the contents: new Array(3) has three slots, new
  // Array("3") one element. NaN and lengths from 16777216 up leave the array empty.
  if (c.Count() == 1 && c.Arg(0).IsNumber()) {
    double n = c.Arg(0).AsNumber();
    o->elements.clear();
    o->holes.clear();
    if (n >= 0 && n < double(1 << 24))
      o->GrowElements(size_t(n));
    else if (n < 0)
      o->Put(u"length", Value(n), property_flags::DontEnum);  // an array with no elements says so
  } else {
    o->elements.assign(c.args.begin(), c.args.end());
    o->holes.clear();
  }
  return Value(o);
}
Value ArrayCall(NativeCall& c) {
  // The null self keeps the constructor from filling in the object the call was made on.
  NativeCall fresh{c.machine, nullptr, c.args, c.callee};
  return ArrayConstruct(fresh);
}

const BuiltinMethod kPrototype[] = {
    {u"push", Push},   {u"pop", Pop},         {u"concat", Concat},
    {u"shift", Shift}, {u"unshift", Unshift}, {u"slice", Slice},
    {u"join", Join},   {u"splice", Splice},   {u"toString", ToStringMethod},
    {u"sort", Sort},   {u"reverse", Reverse}, {u"sortOn", SortOn},
};

}  // namespace

void InstallArray(Machine& m) {
  // Set first, because the calls below and every later ArrayConstruct read it.
  m.arrayProto = m.NewObject();
  DefineMethods(m, m.arrayProto, kPrototype);
  Object* ctor = DefineClass(m, u"Array", ArrayCall, ArrayConstruct, m.arrayProto);
  const std::pair<const char16_t*, int> flags[] = {{u"CASEINSENSITIVE", kCaseInsensitive},
                                                   {u"DESCENDING", kDescending},
                                                   {u"UNIQUESORT", kUniqueSort},
                                                   {u"RETURNINDEXEDARRAY", kReturnIndexedArray},
                                                   {u"NUMERIC", kNumeric}};
  for (auto& [name, value] : flags)
    ctor->Put(name, Value(double(value)),
              property_flags::DontEnum | property_flags::DontDelete | property_flags::ReadOnly);
}

}  // namespace parlo::avm1

/*
 * Keeps a script object's properties in a vector, in creation order, beside a hash index from
 * exact name to position. Lookups try the index first and fall back to a case-folded scan when the
 * caller ignores case; adding and removing keep the two in step. A pointer or reference to a
 * property holds only until the next one is added or removed.
 */
#include "engine/avm1/object.h"

#include "engine/avm1/function_code.h"
#include "engine/stage/display_object.h"

namespace parlo::avm1 {

char16_t FoldCase(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
  if (c < 0x100) return c;
  bool even = (c & 1) == 0;
  // Here a capital's small form is the next code, but capitals sit on even codes in some ranges
  // and odd in others: 0x100 folds to 0x101, 0x139 to 0x13A.
  if ((c <= 0x137 && even) || (c >= 0x139 && c <= 0x148 && !even) || (c >= 0x14A && c <= 0x177 && even) ||
      (c >= 0x179 && c <= 0x17E && !even))
    return char16_t(c + 1);
  if (c == 0x1C4 || c == 0x1C5) return 0x1C6;  // the digraphs: capital and title case fold alike
  if (c == 0x1C7 || c == 0x1C8) return 0x1C9;
  if (c == 0x1CA || c == 0x1CB) return 0x1CC;
  if (c == 0x1F1 || c == 0x1F2) return 0x1F3;
  if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  if (c >= 0x460 && c <= 0x4FF && even) return char16_t(c + 1);
  return c;
}

namespace {
const Value kUndefined;
}  // namespace

bool SameName(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (caseSensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool VisibleTo(uint16_t flags, int version) {
  using namespace property_flags;
  // The highest version flag decides: with Version6 and Version8 both set, version 7 does not see
  // the property.
  if (flags & Version10) return version >= 10;
  if (flags & Version9) return version >= 9;
  if (flags & Version8) return version >= 8;
  if (flags & Version7) return version >= 7;
  if (flags & Version6) return version >= 6;
  return true;
}

const Value& NativeCall::Arg(size_t i) const { return i < args.size() ? args[i] : kUndefined; }

Property* Object::FindOwn(std::u16string_view name, bool caseSensitive) {
  auto it = index_.find(name);
  if (it != index_.end()) return &props_[it->second];
  if (caseSensitive) return nullptr;
  for (Property& p : props_)
    if (SameName(p.name, name, false)) return &p;
  return nullptr;
}

Property& Object::Put(std::u16string_view name, Value value, uint16_t flags, bool caseSensitive) {
  if (Property* p = FindOwn(name, caseSensitive)) {
    // A property found under another case keeps its name, flags and place; clearing the accessors
    // makes it plain.
    p->value = std::move(value);
    p->getter = p->setter = nullptr;
    return *p;
  }
  // The index must take the size before push_back, when it is still the new property's position.
  index_.emplace(std::u16string(name), uint32_t(props_.size()));
  props_.push_back(Property{std::u16string(name), std::move(value), flags});
  return props_.back();
}

void Object::GrowElements(size_t n) {
  if (n <= elements.size()) {
    elements.resize(n);
    if (holes.size() > n) holes.resize(n);
    return;
  }
  // Marks the existing elements as set before adding holes: two set elements grown to four give
  // false, false, true, true.
  holes.resize(elements.size(), false);
  holes.resize(n, true);
  elements.resize(n);
}

bool Object::RemoveOwn(std::u16string_view name, bool caseSensitive) {
  Property* p = FindOwn(name, caseSensitive);
  if (!p) return false;
  props_.erase(props_.begin() + (p - props_.data()));
  // Erasing shifts every later property down by one, so the positions are rebuilt.
  index_.clear();
  for (uint32_t i = 0; i < props_.size(); ++i) index_.emplace(props_[i].name, i);
  return true;
}

namespace {
void MarkValue(stage::Tracer& t, const Value& v) {
  if (v.IsObject()) t.Mark(v.AsObject());
}
}  // namespace

void Object::Trace(stage::Tracer& t) const {
  t.Mark(proto);
  MarkValue(t, primitive);
  for (Object* o : scope) t.Mark(o);
  t.Mark(display);
  for (const Value& v : elements) MarkValue(t, v);
  for (Object* o : interfaces) t.Mark(o);
  t.Mark(watchers);
  if (host) host->Trace(t);
  for (const Property& p : props_) {
    MarkValue(t, p.value);
    t.Mark(p.getter);
    t.Mark(p.setter);
  }
}

}  // namespace parlo::avm1

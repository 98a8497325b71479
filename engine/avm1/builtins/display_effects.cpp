// What movies of version 8 on set on their clips for the renderer: filters (copies handed out,
// lists of filter objects taken), blendMode (by name or number), cacheAsBitmap and scrollRect
// (any object with x, y, width and height taken; a flash.geom.Rectangle handed out when there is one).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/avm1/builtins/bitmap_filter.h"
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"

namespace parlo::avm1 {
namespace {

// By the numbers display lists store, from 1.
constexpr const char16_t* kBlendModes[] = {u"normal", u"layer",      u"multiply", u"screen",   u"lighten",
                                           u"darken", u"difference", u"add",      u"subtract", u"invert",
                                           u"alpha",  u"erase",      u"overlay",  u"hardlight"};

// Null for an object with no display behind it; the getters then answer undefined and the setters
// do nothing.
stage::DisplayObject* Display(NativeCall& c) { return c.self ? c.self->display : nullptr; }

Value GetFilters(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  if (!d) return Value();
  // The clip holds its filters in encoded form, so each read decodes them into new objects.
  // Changing one of these has no effect on the clip until the list is assigned back.
  std::vector<Value> out;
  if (d->filters)
    for (const swf::Filter& f : swf::ReadFilters(*d->filters))
      out.emplace_back(NewFilterObject(c.machine, f));
  return Value(c.machine.NewArray(std::move(out)));
}

Value SetFilters(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  const Value& v = c.Arg(0);
  // Anything but an array leaves the present filters in place; it takes an empty array, or one
  // with no filter in it, to remove them.
  if (!d || !v.IsObject() || v.AsObject()->cls != ObjectClass::Array) return Value();
  std::vector<swf::Filter> filters;
  // Elements that are not filters are skipped, and the others keep their order.
  for (const Value& e : v.AsObject()->elements)
    if (auto f = FilterOf(c.machine, e)) filters.push_back(*f);
  if (filters.empty())
    d->filters.reset();
  else
    d->filters = swf::WriteFilters(filters);
  return Value();
}

Value GetBlendMode(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  if (!d) return Value();
  // Numbers outside 1 to 14, such as 0, read as "normal"; this also keeps the index below within
  // the table.
  size_t mode = d->blendMode >= 1 && d->blendMode <= std::size(kBlendModes) ? d->blendMode : 1;
  return Value(std::u16string(kBlendModes[mode - 1]));
}

Value SetBlendMode(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  const Value& v = c.Arg(0);
  if (!d) return Value();
  // Names must match exactly, and an unknown one leaves the mode as it was. "multiply" is at index
  // 2 and is stored as 3.
  if (v.IsString()) {
    for (size_t i = 0; i < std::size(kBlendModes); ++i)
      if (v.AsString() == kBlendModes[i]) d->blendMode = uint8_t(i + 1);
  } else if (v.IsNumber()) {
    double n = v.AsNumber();
    // Checked before the cast to a byte; NaN fails both comparisons. A fraction is cut off, so 3.7
    // sets 3.
    if (n >= 1 && n <= double(std::size(kBlendModes))) d->blendMode = uint8_t(n);
  }
  return Value();
}

Value GetCacheAsBitmap(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  return d ? Value(d->cacheAsBitmap) : Value();
}

Value SetCacheAsBitmap(NativeCall& c) {
  if (stage::DisplayObject* d = Display(c)) d->cacheAsBitmap = c.machine.Bool(c.Arg(0));
  return Value();
}

Value GetScrollRect(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  if (!d || !d->scrollRect) return Value();
  // Stored in twips, twenty to a pixel: 200 reads back as 10.
  const swf::Rect& r = *d->scrollRect;
  return Value(
      NewRectangle(c.machine, r.xMin / 20.0, r.yMin / 20.0, r.WidthTwips() / 20.0, r.HeightTwips() / 20.0));
}

Value SetScrollRect(NativeCall& c) {
  stage::DisplayObject* d = Display(c);
  if (!d) return Value();
  const Value& v = c.Arg(0);
  // Assigning null, undefined or another non-object takes the rectangle off.
  if (!v.IsObject()) {
    d->scrollRect.reset();
    return Value();
  }
  // Pixels to whole twips: 10.03 becomes 200.6 and then 201. A value that is not finite counts as
  // 0. The limit of 1e9 keeps `x + w` and `y + h` below at 2e9 or less, which still fits 32 bits.
  auto twips = [&](const char16_t* name) {
    double n = c.machine.Num(c.machine.GetValue(v, name)) * 20;
    return std::isfinite(n) ? int32_t(std::clamp(std::round(n), -1e9, 1e9)) : 0;
  };
  int32_t x = twips(u"x"), y = twips(u"y");
  // A negative size becomes an empty one, so the right and bottom edges never come before the left
  // and top.
  int32_t w = std::max(twips(u"width"), 0), h = std::max(twips(u"height"), 0);
  // Both horizontal edges come first, then both vertical ones: x 200 and width 2000 give 200 and
  // 2200.
  d->scrollRect = swf::Rect{x, x + w, y, y + h};
  return Value();
}

struct Accessor {
  const char16_t* name;
  NativeFunction get, set;
};
const Accessor kAccessors[] = {{u"filters", GetFilters, SetFilters},
                               {u"blendMode", GetBlendMode, SetBlendMode},
                               {u"cacheAsBitmap", GetCacheAsBitmap, SetCacheAsBitmap},
                               {u"scrollRect", GetScrollRect, SetScrollRect}};

}  // namespace

void InstallDisplayEffects(Machine& m) {
  for (const Accessor& a : kAccessors) {
    // Put on the prototype the clips share, so one pair of functions serves them all and finds its
    // clip through `this`. The stored value is only a placeholder for the getter and setter.
    Property& p = m.clipProto->Put(
        a.name, Value(), property_flags::DontEnum | property_flags::DontDelete | property_flags::Version8);
    p.getter = m.NewNative(a.get);
    p.setter = m.NewNative(a.set);
  }
}

}  // namespace parlo::avm1

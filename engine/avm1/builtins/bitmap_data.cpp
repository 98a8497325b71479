// flash.display.BitmapData: a script's own bitmap of premultiplied pixels, read and written a
// pixel or a rectangle at a time, and shown by MovieClip.attachBitmap. Colours go in and out
// unpremultiplied (0xAARRGGBB), so values with little alpha lose precision as in the original.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/number_text.h"
#include "engine/render/color.h"
#include "engine/render/decoded_bitmaps.h"
#include "engine/render/stage_renderer.h"
#include "engine/stage/bitmap_surface.h"

namespace parlo::avm1 {

namespace {

using stage::BitmapSurface;

struct Rect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The surface of a BitmapData that has not been disposed.
BitmapSurface* Live(Object* o) { return o && o->bitmap && !o->bitmap->disposed ? o->bitmap.get() : nullptr; }
BitmapSurface* Self(NativeCall& c) { return Live(c.self); }
// What a method answers when called on something that is not a live bitmap.
const Value kNotABitmap(-1.0);

int32_t Int(NativeCall& c, const Value& v) { return ToInt32(c.machine.Num(v)); }

double Field(NativeCall& c, Object* o, const char16_t* name) { return c.machine.Num(c.machine.Get(o, name)); }

// A rectangle argument, its numbers truncated to whole pixels; nothing when it is not an object.
std::optional<Rect> RectOf(NativeCall& c, const Value& v) {
  if (!v.IsObject()) return std::nullopt;
  Object* o = v.AsObject();
  return Rect{ToInt32(Field(c, o, u"x")), ToInt32(Field(c, o, u"y")), ToInt32(Field(c, o, u"width")),
              ToInt32(Field(c, o, u"height"))};
}

std::optional<std::pair<int32_t, int32_t>> PointOf(NativeCall& c, const Value& v) {
  if (!v.IsObject()) return std::nullopt;
  return std::pair{ToInt32(Field(c, v.AsObject(), u"x")), ToInt32(Field(c, v.AsObject(), u"y"))};
}

// The (source, sourceRect, destPoint) the copying methods begin with; nothing when one is not
// usable. Without `needPoint`, a point that is not one is the origin.
struct CopyArgs {
  BitmapSurface* src;
  Rect r;
  std::pair<int32_t, int32_t> at;
};
std::optional<CopyArgs> CopyArgsOf(NativeCall& c, bool needPoint = true) {
  BitmapSurface* src = c.Arg(0).IsObject() ? Live(c.Arg(0).AsObject()) : nullptr;
  auto r = RectOf(c, c.Arg(1));
  auto at = PointOf(c, c.Arg(2));
  if (!src || !r || (needPoint && !at)) return std::nullopt;
  return CopyArgs{src, *r, at.value_or(std::pair{0, 0})};
}

uint32_t Stored(const BitmapSurface& s, uint32_t argb) {
  if (!s.transparent) argb |= 0xFF000000u;
  return render::Premultiply(argb);
}

// Unpremultiplied, each channel c * 255 / alpha rounded; fully transparent is 0.
uint32_t Unpremultiplied(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  auto ch = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 255) * 255 + a / 2) / a); };
  return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

bool Inside(const BitmapSurface& s, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < s.image.width && y < s.image.height;
}

// Sizes the original accepts: up to 2880 pixels a side before version 10; from version 10 up to
// 8191 a side and 16777215 pixels in all.
bool SizeAllowed(int version, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return false;
  if (version < 10) return w <= 2880 && h <= 2880;
  return w <= 8191 && h <= 8191 && int64_t(w) * h <= 16777215;
}

// new BitmapData(width, height[, transparent, fill]) fills in the object new made (or a class's
// that extends it); a size the original does not take refuses the object.
Value Construct(NativeCall& c) {
  int32_t w = Int(c, c.Arg(0)), h = Int(c, c.Arg(1));
  if (c.Count() < 2 || !c.self || !SizeAllowed(c.machine.Version(), w, h)) return Value(Null{});
  c.self->bitmap = std::make_shared<BitmapSurface>();
  c.self->bitmap->transparent = c.Count() < 3 || c.machine.Bool(c.Arg(2));
  c.self->bitmap->image.Resize(w, h);
  uint32_t fill = c.Count() < 4 ? 0xFFFFFFFFu : ToUint32(c.machine.Num(c.Arg(3)));
  c.self->bitmap->image.Fill(Stored(*c.self->bitmap, fill));
  return Value();
}

// Called without new, BitmapData makes nothing.
Value CalledAsFunction(NativeCall&) { return Value(); }

Value Width(NativeCall& c) {
  BitmapSurface* s = Self(c);
  return Value(s ? double(s->image.width) : -1.0);
}
Value Height(NativeCall& c) {
  BitmapSurface* s = Self(c);
  return Value(s ? double(s->image.height) : -1.0);
}
Value Transparent(NativeCall& c) {
  BitmapSurface* s = Self(c);
  return s ? Value(s->transparent) : kNotABitmap;
}

Value Rectangle(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  return Value(NewRectangle(c.machine, 0, 0, s->image.width, s->image.height));
}

Value GetPixel(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s || c.Count() < 2) return kNotABitmap;
  int32_t x = Int(c, c.Arg(0)), y = Int(c, c.Arg(1));
  if (!Inside(*s, x, y)) return Value(0.0);
  return Value(double(Unpremultiplied(s->image.At(x, y)) & 0xFFFFFF));
}

Value GetPixel32(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s || c.Count() < 2) return kNotABitmap;
  int32_t x = Int(c, c.Arg(0)), y = Int(c, c.Arg(1));
  if (!Inside(*s, x, y)) return Value(0.0);
  return Value(double(int32_t(Unpremultiplied(s->image.At(x, y)))));
}

Value SetPixel(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  int32_t x = Int(c, c.Arg(0)), y = Int(c, c.Arg(1));
  if (c.Count() < 3 || !Inside(*s, x, y)) return Value();
  uint32_t alpha = s->image.At(x, y) & 0xFF000000u;
  s->image.Row(y)[x] = Stored(*s, alpha | (ToUint32(c.machine.Num(c.Arg(2))) & 0xFFFFFF));
  return Value();
}

Value SetPixel32(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  int32_t x = Int(c, c.Arg(0)), y = Int(c, c.Arg(1));
  if (c.Count() >= 3 && Inside(*s, x, y)) s->image.Row(y)[x] = Stored(*s, ToUint32(c.machine.Num(c.Arg(2))));
  return Value();
}

// `r` limited to the bitmap; empty when nothing of it is inside.
Rect Clipped(const BitmapSurface& s, Rect r) {
  int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int32_t x1 = int32_t(std::min<int64_t>(int64_t(r.x) + r.width, s.image.width));
  int32_t y1 = int32_t(std::min<int64_t>(int64_t(r.y) + r.height, s.image.height));
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Value FillRect(NativeCall& c) {
  BitmapSurface* s = Self(c);
  auto r = RectOf(c, c.Arg(0));
  if (!s || !r || c.Count() < 2) return Value();
  Rect in = Clipped(*s, *r);
  uint32_t color = Stored(*s, ToUint32(c.machine.Num(c.Arg(1))));
  for (int32_t y = in.y; y < in.y + in.height; ++y) std::fill_n(s->image.Row(y) + in.x, in.width, color);
  return Value();
}

// The offsets into a copy of `r` from `src` to `at` in `dst` at which both pixels exist:
// dx in [x0, x1), dy in [y0, y1); empty when either range is.
struct CopyArea {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
CopyArea Overlap(const Rect& r, const BitmapSurface& src, std::pair<int32_t, int32_t> at,
                 const BitmapSurface& dst) {
  auto axis = [](int64_t from, int64_t length, int64_t fromSize, int64_t to, int64_t toSize) {
    int64_t lo = std::max<int64_t>({0, -from, -to});
    int64_t hi = std::min<int64_t>({length, fromSize - from, toSize - to});
    return std::pair{int32_t(lo), int32_t(std::max(lo, hi))};
  };
  auto [x0, x1] = axis(r.x, r.width, src.image.width, at.first, dst.image.width);
  auto [y0, y1] = axis(r.y, r.height, src.image.height, at.second, dst.image.height);
  return {x0, x1, y0, y1};
}

// Calls f(dx, dy, source pixel, target pixel) for each pixel of a copy of `r` from `src` to `at`
// here that both bitmaps have. The source is read from a copy: the two may be one bitmap.
template <class F>
void EachCopied(BitmapSurface& s, const BitmapSurface& src, const Rect& r, std::pair<int32_t, int32_t> at,
                F f) {
  const render::PixelBuffer from = src.image;
  CopyArea area = Overlap(r, src, at, s);
  for (int32_t dy = area.y0; dy < area.y1; ++dy)
    for (int32_t dx = area.x0; dx < area.x1; ++dx)
      f(dx, dy, from.At(r.x + dx, r.y + dy), s.image.Row(at.second + dy)[at.first + dx]);
}

uint32_t SourceOver(uint32_t src, uint32_t dst) {
  uint32_t keep = 255 - (src >> 24);
  auto ch = [&](int shift) {
    return std::min<uint32_t>(255, ((src >> shift) & 255) + (((dst >> shift) & 255) * keep + 127) / 255);
  };
  return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

uint32_t Scaled(uint32_t p, uint32_t alpha) {
  auto ch = [&](int shift) { return (((p >> shift) & 255) * alpha + 127) / 255; };
  return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

// copyPixels(source, sourceRect, destPoint[, alphaBitmap, alphaPoint, mergeAlpha]): the source's
// rectangle to the point; with an alpha bitmap its alpha (from alphaPoint on) weights the source;
// with mergeAlpha, or into an opaque bitmap, the source is laid over what is there, else it
// replaces it.
Value CopyPixels(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  auto copy = CopyArgsOf(c);
  if (!copy) return Value();
  BitmapSurface* alpha = c.Arg(3).IsObject() ? Live(c.Arg(3).AsObject()) : nullptr;
  auto alphaAt = PointOf(c, c.Arg(4)).value_or(std::pair{0, 0});
  bool merge = c.machine.Bool(c.Arg(5)) || !s->transparent;
  EachCopied(*s, *copy->src, copy->r, copy->at, [&](int32_t dx, int32_t dy, uint32_t p, uint32_t& out) {
    if (alpha) {
      int64_t ax = int64_t(alphaAt.first) + dx, ay = int64_t(alphaAt.second) + dy;
      p = Inside(*alpha, ax, ay) ? Scaled(p, alpha->image.At(int32_t(ax), int32_t(ay)) >> 24) : 0;
    }
    out = merge ? SourceOver(p, out) : p;
    if (!s->transparent) out |= 0xFF000000u;
  });
  return Value();
}

Value Clone(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  Object* o = c.machine.Make(c.self->proto);
  o->bitmap = std::make_shared<BitmapSurface>(*s);
  return Value(o);
}

Value Dispose(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  s->disposed = true;
  s->image = {};
  return Value();
}

// A matrix argument's a, b, c, d, tx and ty (pixels); identity when it is not an object.
render::Matrix MatrixOf(NativeCall& c, const Value& v) {
  if (!v.IsObject()) return {};
  Object* o = v.AsObject();
  auto num = [&](const char16_t* name) { return Field(c, o, name); };
  return {num(u"a"), num(u"b"), num(u"c"), num(u"d"), num(u"tx"), num(u"ty")};
}

// A flash.geom.ColorTransform argument's multipliers and offsets; nothing for anything else (an
// object with the same fields included, as the original has it).
std::optional<render::ColorTransform> ColorTransformOf(NativeCall& c, const Value& v) {
  Value flash = c.machine.Get(c.machine.global, u"flash");
  Value ctor = c.machine.GetValue(c.machine.GetValue(flash, u"geom"), u"ColorTransform");
  if (!v.IsObject() || !ctor.IsObject() || !c.machine.InstanceOf(v.AsObject(), ctor.AsObject()))
    return std::nullopt;
  Object* o = v.AsObject();
  auto mult = [&](const char16_t* name) {
    double f = Field(c, o, name);
    return std::isnan(f) ? 256 : int32_t(std::clamp(f * 256, -32768.0, 32767.0));
  };
  auto add = [&](const char16_t* name) {
    double f = Field(c, o, name);
    return std::isnan(f) ? 0 : int32_t(std::clamp(f, -32768.0, 32767.0));
  };
  return render::ColorTransform{mult(u"redMultiplier"),   mult(u"greenMultiplier"), mult(u"blueMultiplier"),
                                mult(u"alphaMultiplier"), add(u"redOffset"),        add(u"greenOffset"),
                                add(u"blueOffset"),       add(u"alphaOffset")};
}

// draw(source[, matrix, colorTransform, blendMode, clipRect, smoothing]): a clip (in its own
// space, without its own transform) or a bitmap drawn over this one; the blend mode is not
// applied, and the colour transform only when it is a flash.geom.ColorTransform.
Value Draw(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  Object* source = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!source) return Value();
  render::IntRect clip{0, 0, s->image.width, s->image.height};
  if (auto r = RectOf(c, c.Arg(4)))
    clip = clip.Intersect({r->x, r->y, int32_t(std::min<int64_t>(int64_t(r->x) + r->width, INT32_MAX)),
                           int32_t(std::min<int64_t>(int64_t(r->y) + r->height, INT32_MAX))});
  if (clip.Empty()) return Value();
  render::Matrix m = MatrixOf(c, c.Arg(1));
  render::ColorTransform ct = ColorTransformOf(c, c.Arg(2)).value_or(render::ColorTransform{});
  render::StageRenderer renderer;
  if (source->display) {
    renderer.DrawInto(*source->display, render::Matrix::Scale(0.05, 0.05).Then(m), ct, s->image, clip);
  } else if (Live(source)) {
    // A bitmap as the display object that would show it, on the stack: nothing keeps it.
    stage::BitmapObject shown(nullptr, source->bitmap, c.machine.Bool(c.Arg(5)));
    renderer.DrawInto(shown, render::Matrix::Scale(0.05, 0.05).Then(m), ct, s->image, clip);
  }
  return Value();
}

// Whether `v` is an object with a property `name`, its own or through its prototypes.
bool HasField(NativeCall& c, const Value& v, const char16_t* name) {
  return v.IsObject() && c.machine.Has(v.AsObject(), name);
}

// threshold(source, sourceRect, destPoint, operation, threshold[, color, mask, copySource]):
// each source pixel of the rectangle whose masked value passes the test against the masked
// threshold becomes `color` at its place here, the others the source's own with copySource;
// answers how many passed (0 for an operation that is not one of < <= > >= == !=).
Value Threshold(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  // A destination point that is not one is the origin.
  auto args = CopyArgsOf(c, false);
  if (!args || !c.Arg(3).IsString()) return Value(0.0);
  const std::u16string& op = c.Arg(3).AsString();
  uint32_t mask = c.Count() > 6 ? ToUint32(c.machine.Num(c.Arg(6))) : 0xFFFFFFFFu;
  uint32_t limit = ToUint32(c.machine.Num(c.Arg(4))) & mask;
  uint32_t color = c.Count() > 5 ? Stored(*s, ToUint32(c.machine.Num(c.Arg(5)))) : Stored(*s, 0);
  bool copy = c.machine.Bool(c.Arg(7));
  auto passes = [&](uint32_t v) {
    if (op == u"<") return v < limit;
    if (op == u"<=") return v <= limit;
    if (op == u">") return v > limit;
    if (op == u">=") return v >= limit;
    if (op == u"==") return v == limit;
    return v != limit;
  };
  if (op != u"<" && op != u"<=" && op != u">" && op != u">=" && op != u"==" && op != u"!=") return Value(0.0);
  double count = 0;
  EachCopied(*s, *args->src, args->r, args->at, [&](int32_t, int32_t, uint32_t p, uint32_t& out) {
    if (passes(Unpremultiplied(p) & mask)) {
      out = color;
      ++count;
    } else if (copy) {
      out = s->transparent ? p : Stored(*s, Unpremultiplied(p));
    }
  });
  return Value(count);
}

// hitTest(firstPoint, firstAlphaThreshold, second[, secondPoint, secondAlphaThreshold]): whether
// this bitmap, its top left corner at firstPoint, has a pixel of at least the alpha threshold at
// a point, within a rectangle, or where another bitmap placed at secondPoint has one of at least
// its own. Errors answer negative numbers as the original does: -2 a first point or a bitmap's
// second point missing, -3 a second object of none of the three kinds (or a disposed bitmap),
// -4 a second point that is not one.
Value HitTest(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  if (!HasField(c, c.Arg(0), u"x") || !HasField(c, c.Arg(0), u"y")) return Value(-2.0);
  auto first = *PointOf(c, c.Arg(0));
  auto threshold = [&](size_t i) { return uint32_t(std::clamp(Int(c, c.Arg(i)), 0, 255)); };
  uint32_t firstAlpha = threshold(1);
  auto hits = [&](int64_t x, int64_t y) {
    return Inside(*s, x, y) && (s->image.At(int32_t(x), int32_t(y)) >> 24) >= firstAlpha;
  };
  const Value& second = c.Arg(2);
  if (second.IsObject() && second.AsObject()->bitmap) {
    BitmapSurface* other = Live(second.AsObject());
    if (!other) return Value(-3.0);
    if (c.Arg(3).IsUndefined()) return Value(-2.0);
    if (!HasField(c, c.Arg(3), u"x") || !HasField(c, c.Arg(3), u"y")) return Value(-4.0);
    auto place = *PointOf(c, c.Arg(3));
    uint32_t otherAlpha = threshold(4);
    for (int32_t y = 0; y < other->image.height; ++y)
      for (int32_t x = 0; x < other->image.width; ++x)
        if ((other->image.At(x, y) >> 24) >= otherAlpha &&
            hits(int64_t(place.first) + x - first.first, int64_t(place.second) + y - first.second))
          return Value(true);
    return Value(false);
  }
  if (HasField(c, second, u"width") && HasField(c, second, u"height")) {
    Rect r = *RectOf(c, second);
    r.x = int32_t(std::clamp<int64_t>(int64_t(r.x) - first.first, INT32_MIN, INT32_MAX));
    r.y = int32_t(std::clamp<int64_t>(int64_t(r.y) - first.second, INT32_MIN, INT32_MAX));
    Rect in = Clipped(*s, r);
    for (int32_t y = in.y; y < in.y + in.height; ++y)
      for (int32_t x = in.x; x < in.x + in.width; ++x)
        if (hits(x, y)) return Value(true);
    return Value(false);
  }
  if (HasField(c, second, u"x") && HasField(c, second, u"y")) {
    auto p = *PointOf(c, second);
    return Value(hits(int64_t(p.first) - first.first, int64_t(p.second) - first.second));
  }
  return Value(-3.0);
}

// The channel bits of copyChannel: 1 red, 2 green, 4 blue, 8 alpha, as shifts in 0xAARRGGBB.
std::optional<int> ChannelShift(NativeCall& c, const Value& v) {
  switch (Int(c, v)) {
    case 1:
      return 16;
    case 2:
      return 8;
    case 4:
      return 0;
    case 8:
      return 24;
    default:
      return std::nullopt;
  }
}

// copyChannel(source, sourceRect, destPoint, sourceChannel, destChannel).
Value CopyChannel(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  auto copy = CopyArgsOf(c);
  auto from = ChannelShift(c, c.Arg(3)), to = ChannelShift(c, c.Arg(4));
  if (!copy || !from || !to) return Value();
  if (!s->transparent && *to == 24) return Value();
  EachCopied(*s, *copy->src, copy->r, copy->at, [&](int32_t, int32_t, uint32_t p, uint32_t& out) {
    uint32_t v = (Unpremultiplied(p) >> *from) & 255;
    out = Stored(*s, (Unpremultiplied(out) & ~(255u << *to)) | v << *to);
  });
  return Value();
}

// colorTransform(rect, colorTransform): each unpremultiplied channel times its multiplier plus
// its offset, limited to 0 .. 255.
Value ColorTransformPixels(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  auto r = RectOf(c, c.Arg(0));
  auto ct = ColorTransformOf(c, c.Arg(1));
  if (!r || !ct) return Value();
  Rect in = Clipped(*s, *r);
  for (int32_t y = in.y; y < in.y + in.height; ++y)
    for (int32_t x = in.x; x < in.x + in.width; ++x) {
      uint32_t& p = s->image.Row(y)[x];
      p = Stored(*s, ct->ApplyStraight(Unpremultiplied(p)));
    }
  return Value();
}

// BitmapData.loadBitmap(linkage name): a new bitmap holding the picture of a bitmap character
// the running movie exports under that name; undefined when there is none or it does not decode.
Value LoadBitmap(NativeCall& c) {
  stage::MovieClip* clip = c.machine.CurrentTarget();
  if (!clip || c.Count() == 0) return Value();
  const auto& exports = clip->Movie().exports;
  auto it = exports.find(c.machine.Str(c.Arg(0)));
  if (it == exports.end()) return Value();
  render::DecodedBitmaps decoded;
  const render::PixelBuffer* image = decoded.Find(clip->MoviePtr(), it->second);
  if (!image || !SizeAllowed(c.machine.Version(), image->width, image->height)) return Value();
  Value proto = c.machine.Get(c.self, u"prototype");
  Object* o = c.machine.Make(proto.IsObject() ? proto.AsObject() : c.machine.objectProto);
  o->bitmap = std::make_shared<BitmapSurface>();
  o->bitmap->image = *image;
  return Value(o);
}

// noise(randomSeed[, low, high, channelOptions, grayScale]): every pixel random, each chosen
// channel (the copyChannel bits; red, green and blue together with grayScale) from low to high;
// colour channels not chosen are 0 and an alpha not chosen is opaque. The same seed gives the
// same pixels (a Park-Miller sequence from it).
Value Noise(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  if (c.Count() == 0) return Value();
  uint32_t state = ToUint32(c.machine.Num(c.Arg(0))) % 2147483647u;
  if (state == 0) state = 1;
  auto next = [&] { return state = uint32_t(uint64_t(state) * 16807 % 2147483647u); };
  int32_t low = c.Count() > 1 ? std::clamp(Int(c, c.Arg(1)), 0, 255) : 0;
  int32_t high = c.Count() > 2 ? std::clamp(Int(c, c.Arg(2)), 0, 255) : 255;
  if (high < low) std::swap(low, high);
  uint32_t channels = c.Count() > 3 ? ToUint32(c.machine.Num(c.Arg(3))) : 7;
  bool gray = c.machine.Bool(c.Arg(4));
  auto value = [&] { return uint32_t(low + int32_t(next() % uint32_t(high - low + 1))); };
  for (uint32_t& p : s->image.pixels) {
    uint32_t r = 0, g = 0, b = 0;
    if (gray) {
      r = g = b = value();
    } else {
      if (channels & 1) r = value();
      if (channels & 2) g = value();
      if (channels & 4) b = value();
    }
    uint32_t a = channels & 8 ? value() : 255;
    p = Stored(*s, a << 24 | r << 16 | g << 8 | b);
  }
  return Value();
}

// getColorBoundsRect(mask, color[, findColor]): the smallest rectangle holding every pixel whose
// masked value is `color` (with findColor false: is not); all zero when there is none.
Value GetColorBoundsRect(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s || c.Count() < 2) return kNotABitmap;
  uint32_t mask = ToUint32(c.machine.Num(c.Arg(0))), color = ToUint32(c.machine.Num(c.Arg(1)));
  bool find = c.Count() < 3 || c.machine.Bool(c.Arg(2));
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int32_t y = 0; y < s->image.height; ++y)
    for (int32_t x = 0; x < s->image.width; ++x)
      if (((Unpremultiplied(s->image.At(x, y)) & mask) == (color & mask)) == find) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return Value(NewRectangle(c.machine, 0, 0, 0, 0));
  return Value(NewRectangle(c.machine, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
}

// floodFill(x, y, color): the pixel and every pixel joined to it by sides through pixels of its
// value become `color`.
Value FloodFill(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  int32_t x = Int(c, c.Arg(0)), y = Int(c, c.Arg(1));
  if (c.Count() < 3 || !Inside(*s, x, y)) return Value();
  uint32_t from = s->image.At(x, y), to = Stored(*s, ToUint32(c.machine.Num(c.Arg(2))));
  if (from == to) return Value();
  // Each pixel is filled as it is queued, so none is queued twice.
  std::vector<std::pair<int32_t, int32_t>> todo;
  auto take = [&](int32_t px, int32_t py) {
    if (!Inside(*s, px, py) || s->image.At(px, py) != from) return;
    s->image.Row(py)[px] = to;
    todo.emplace_back(px, py);
  };
  take(x, y);
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    take(px + 1, py);
    take(px - 1, py);
    take(px, py + 1);
    take(px, py - 1);
  }
  return Value();
}

// scroll(x, y): the picture moved by (x, y); what it leaves uncovered keeps its old pixels.
Value Scroll(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  int64_t dx = Int(c, c.Arg(0)), dy = Int(c, c.Arg(1));
  const render::PixelBuffer from = s->image;
  for (int32_t y = 0; y < s->image.height; ++y)
    for (int32_t x = 0; x < s->image.width; ++x)
      if (Inside(*s, x - dx, y - dy)) s->image.Row(y)[x] = from.At(int32_t(x - dx), int32_t(y - dy));
  return Value();
}

// merge(source, sourceRect, destPoint, redMultiplier, greenMultiplier, blueMultiplier,
// alphaMultiplier): each channel (source * m + this * (256 - m)) / 256, m from 0 to 256.
Value Merge(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  auto copy = CopyArgsOf(c);
  if (!copy) return Value();
  auto factor = [&](size_t i) { return uint32_t(std::clamp(Int(c, c.Arg(i)), 0, 256)); };
  const uint32_t mult[4] = {factor(5), factor(4), factor(3), factor(6)};  // by shift / 8: b, g, r, a
  EachCopied(*s, *copy->src, copy->r, copy->at, [&](int32_t, int32_t, uint32_t p, uint32_t& out) {
    uint32_t a = Unpremultiplied(p), b = Unpremultiplied(out), mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint32_t m = mult[shift / 8];
      mixed |= (((a >> shift) & 255) * m + ((b >> shift) & 255) * (256 - m)) / 256 << shift;
    }
    out = Stored(*s, mixed);
  });
  return Value();
}

// paletteMap(source, sourceRect, destPoint[, redArray, greenArray, blueArray, alphaArray]): each
// source pixel becomes the sum of the four arrays' entries for its unpremultiplied channels (as
// 0xAARRGGBB numbers, wrapping); a channel whose array is not given keeps its own value.
Value PaletteMap(NativeCall& c) {
  BitmapSurface* s = Self(c);
  if (!s) return kNotABitmap;
  auto copy = CopyArgsOf(c);
  if (!copy) return Value();
  // By argument order red, green, blue, alpha, at their shifts in 0xAARRGGBB.
  const int shifts[4] = {16, 8, 0, 24};
  uint32_t table[4][256];
  for (int k = 0; k < 4; ++k) {
    Object* array = c.Arg(3 + k).IsObject() ? c.Arg(3 + k).AsObject() : nullptr;
    for (uint32_t v = 0; v < 256; ++v)
      table[k][v] =
          array ? ToUint32(c.machine.Num(c.machine.Get(array, NumberToString(double(v))))) : v << shifts[k];
  }
  EachCopied(*s, *copy->src, copy->r, copy->at, [&](int32_t, int32_t, uint32_t p, uint32_t& out) {
    uint32_t straight = Unpremultiplied(p), mapped = 0;
    for (int k = 0; k < 4; ++k) mapped += table[k][(straight >> shifts[k]) & 255];
    out = Stored(*s, mapped);
  });
  return Value();
}

const BuiltinMethod kMethods[] = {
    {u"paletteMap", PaletteMap},
    {u"getColorBoundsRect", GetColorBoundsRect},
    {u"floodFill", FloodFill},
    {u"scroll", Scroll},
    {u"merge", Merge},
    {u"draw", Draw},
    {u"noise", Noise},
    {u"threshold", Threshold},
    {u"hitTest", HitTest},
    {u"copyChannel", CopyChannel},
    {u"colorTransform", ColorTransformPixels},
    {u"getPixel", GetPixel},
    {u"getPixel32", GetPixel32},
    {u"setPixel", SetPixel},
    {u"setPixel32", SetPixel32},
    {u"fillRect", FillRect},
    {u"copyPixels", CopyPixels},
    {u"clone", Clone},
    {u"dispose", Dispose},
};

// attachBitmap(bitmap, depth[, pixelSnapping, smoothing]) shows the bitmap in the clip.
Value AttachBitmap(NativeCall& c) {
  stage::MovieClip* clip = c.self && c.self->display ? c.self->display->AsClip() : nullptr;
  Object* bitmap = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!clip || !bitmap || !bitmap->bitmap || c.Count() < 2) return Value();
  auto& stage = c.machine.GetStage();
  int32_t depth = Int(c, c.Arg(1)) + 16384;
  if (auto* old = clip->ChildAt(depth)) stage.Remove(*old);
  auto* made =
      stage.GetHeap().Make<stage::BitmapObject>(clip->MoviePtr(), bitmap->bitmap, c.machine.Bool(c.Arg(3)));
  made->depth = depth;
  made->placedByScript = true;
  clip->Insert(made);
  return Value();
}

}  // namespace

void InstallBitmapData(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kMethods);
  const std::pair<const char16_t*, NativeFunction> getters[] = {
      {u"width", Width}, {u"height", Height}, {u"transparent", Transparent}, {u"rectangle", Rectangle}};
  for (auto [name, fn] : getters)
    proto->Put(name, Value(), property_flags::DontEnum | property_flags::DontDelete).getter = m.NewNative(fn);
  Object* ctor = m.NewNative(CalledAsFunction, Construct);
  ctor->Put(u"prototype", Value(proto), property_flags::DontEnum | property_flags::DontDelete);
  proto->Put(u"constructor", Value(ctor), property_flags::DontEnum | property_flags::DontDelete);
  const std::pair<const char16_t*, double> channels[] = {
      {u"RED_CHANNEL", 1}, {u"GREEN_CHANNEL", 2}, {u"BLUE_CHANNEL", 4}, {u"ALPHA_CHANNEL", 8}};
  for (auto [name, value] : channels) ctor->Put(name, Value(value));
  const BuiltinMethod statics[] = {{u"loadBitmap", LoadBitmap}};
  DefineMethods(m, ctor, statics);
  PackageObject(m, u"flash.display")->Put(u"BitmapData", Value(ctor), property_flags::DontEnum);
  const BuiltinMethod clipMethods[] = {{u"attachBitmap", AttachBitmap}};
  DefineMethods(m, m.clipProto, clipMethods);
}

}  // namespace parlo::avm1

// MovieClip's drawing methods (lines, curves, solid, gradient and bitmap fills) and setMask. The drawing
// goes into the clip's stage::Drawing in twips; the renderer draws it under the clip's children.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/number_text.h"
#include "engine/stage/bitmap_surface.h"
#include "engine/stage/drawing.h"

namespace parlo::avm1 {

namespace {

stage::Drawing* DrawingOf(NativeCall& c) {
  stage::MovieClip* clip = c.self && c.self->display ? c.self->display->AsClip() : nullptr;
  if (!clip) return nullptr;
  if (!clip->drawing) clip->drawing = std::make_unique<stage::Drawing>();
  return clip->drawing.get();
}

// Pixels to twips; what is not a number is 0, and far values stop at the twips' range.
int32_t Twips(NativeCall& c, size_t i) {
  double v = c.machine.Num(c.Arg(i)) * 20;
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
}

// A colour argument as RGB, with an alpha argument in percent (absent: opaque).
swf::Rgba ColorOf(NativeCall& c, const Value& rgb, const Value& alpha) {
  uint32_t v = ToUint32(c.machine.Num(rgb));
  double a = alpha.IsUndefined() ? 100 : c.machine.Num(alpha);
  if (std::isnan(a)) a = 0;
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v),
          uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55))};
}

Value LineStyle(NativeCall& c) {
  stage::Drawing* d = DrawingOf(c);
  if (!d) return Value();
  if (c.Arg(0).IsUndefined() || c.Arg(0).IsNull()) {
    d->SetLineStyle(std::nullopt);
    return Value();
  }
  swf::LineStyle s;
  double width = c.machine.Num(c.Arg(0));
  s.width = uint16_t(std::lround(std::clamp(std::isnan(width) ? 0.0 : width, 0.0, 255.0) * 20));
  s.color = ColorOf(c, c.Arg(1), c.Arg(2));
  s.pixelHinting = c.machine.Bool(c.Arg(3));
  if (c.Arg(4).IsString()) {
    const std::u16string& scale = c.Arg(4).AsString();
    s.noHScale = scale == u"none" || scale == u"vertical";
    s.noVScale = scale == u"none" || scale == u"horizontal";
  }
  // Caps and joins: 0 round, 1 none / bevel, 2 square / miter, as DefineShape4 numbers them.
  if (c.Arg(5).IsString()) {
    const std::u16string& cap = c.Arg(5).AsString();
    s.startCap = s.endCap = cap == u"none" ? 1 : cap == u"square" ? 2 : 0;
  }
  if (c.Arg(6).IsString()) {
    const std::u16string& join = c.Arg(6).AsString();
    s.joinStyle = join == u"bevel" ? 1 : join == u"miter" ? 2 : 0;
  }
  double limit = c.Arg(7).IsUndefined() ? 3 : c.machine.Num(c.Arg(7));
  s.miterLimit = std::clamp(std::isnan(limit) ? 3.0 : limit, 1.0, 255.0);
  d->SetLineStyle(s);
  return Value();
}

// The matrix argument of a gradient: a matrix's a, b, c, d, tx and ty, or a box
// {matrixType: "box", x, y, w, h, r}; in pixels, from the gradient's square of 1638.4 pixels.
swf::Matrix GradientMatrix(NativeCall& c, Object* o) {
  auto num = [&](const char16_t* name) {
    double v = c.machine.Num(c.machine.Get(o, name));
    return std::isnan(v) ? 0.0 : v;
  };
  swf::Matrix m;
  Value type = c.machine.Get(o, u"matrixType");
  if (type.IsString() && type.AsString() == u"box") {
    double w = num(u"w") / 1638.4, h = num(u"h") / 1638.4, r = num(u"r");
    m = {std::cos(r) * w, std::sin(r) * h,           -std::sin(r) * w,
         std::cos(r) * h, num(u"x") + num(u"w") / 2, num(u"y") + num(u"h") / 2};
  } else {
    m = {num(u"a"), num(u"b"), num(u"c"), num(u"d"), num(u"tx"), num(u"ty")};
  }
  m.tx *= 20;
  m.ty *= 20;
  return m;
}

// beginGradientFill's and lineGradientStyle's arguments: type, colours, alphas, ratios, matrix,
// spread, interpolation, focal point. Nothing when there are more arguments, the type is not one,
// the arrays differ in length or a ratio's whole part is outside 0 .. 255 (one that is not a
// number is 0).
std::optional<swf::FillStyle> GradientOf(NativeCall& c) {
  if (c.Count() > 8 || !c.Arg(0).IsString()) return std::nullopt;
  const std::u16string& type = c.Arg(0).AsString();
  if (type != u"linear" && type != u"radial") return std::nullopt;
  Object* colors = c.Arg(1).IsObject() ? c.Arg(1).AsObject() : nullptr;
  Object* alphas = c.Arg(2).IsObject() ? c.Arg(2).AsObject() : nullptr;
  Object* ratios = c.Arg(3).IsObject() ? c.Arg(3).AsObject() : nullptr;
  Object* matrix = c.Arg(4).IsObject() ? c.Arg(4).AsObject() : nullptr;
  if (!colors || !alphas || !ratios || !matrix) return std::nullopt;
  auto length = [&](Object* o) {
    double n = c.machine.Num(c.machine.Get(o, u"length"));
    return std::isnan(n) || n < 0 ? 0.0 : n;
  };
  if (length(colors) != length(alphas) || length(colors) != length(ratios)) return std::nullopt;
  // A gradient holds at most 15 stops.
  size_t count = size_t(std::min(length(colors), 15.0));
  if (count == 0) return std::nullopt;
  swf::FillStyle f;
  f.type = type == u"linear" ? swf::FillStyle::kLinearGradient : swf::FillStyle::kRadialGradient;
  for (size_t i = 0; i < count; ++i) {
    std::u16string index = NumberToString(double(i));
    // Ratios count by their whole part.
    double ratio = std::trunc(c.machine.Num(c.machine.Get(ratios, index)));
    if (ratio < 0 || ratio > 255) return std::nullopt;
    f.stops.push_back({uint8_t(std::isnan(ratio) ? 0 : int(ratio)),
                       ColorOf(c, c.machine.Get(colors, index), c.machine.Get(alphas, index))});
  }
  f.matrix = GradientMatrix(c, matrix);
  if (c.Arg(5).IsString())
    f.spreadMode = c.Arg(5).AsString() == u"reflect" ? 1 : c.Arg(5).AsString() == u"repeat" ? 2 : 0;
  f.interpolationMode = c.Arg(6).IsString() && c.Arg(6).AsString() == u"linearRGB" ? 1 : 0;
  double focal = c.Arg(7).IsUndefined() ? 0 : c.machine.Num(c.Arg(7));
  if (f.type == swf::FillStyle::kRadialGradient && focal == focal && focal != 0) {
    f.type = swf::FillStyle::kFocalGradient;
    f.focalPoint = std::clamp(focal, -1.0, 1.0);
  }
  return f;
}

Value BeginFill(NativeCall& c) {
  stage::Drawing* d = DrawingOf(c);
  if (!d) return Value();
  if (c.Arg(0).IsUndefined() || c.Arg(0).IsNull()) {
    d->EndFill();
    return Value();
  }
  swf::FillStyle f;
  f.color = ColorOf(c, c.Arg(0), c.Arg(1));
  d->BeginFill(f);
  return Value();
}

Value BeginGradientFill(NativeCall& c) {
  stage::Drawing* d = DrawingOf(c);
  if (!d) return Value();
  // Without a type it ends the fill, as beginFill() does; other unusable arguments change nothing.
  if (c.Arg(0).IsUndefined())
    d->EndFill();
  else if (auto f = GradientOf(c))
    d->BeginFill(*f);
  return Value();
}

// beginBitmapFill(bitmap[, matrix, repeat, smoothing]): a fill of a BitmapData, the matrix from
// its pixels to the clip's (identity when absent), repeating unless repeat is false.
Value BeginBitmapFill(NativeCall& c) {
  stage::Drawing* d = DrawingOf(c);
  Object* bitmap = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!d || !bitmap || !bitmap->bitmap) return Value();
  swf::Matrix m;
  if (c.Arg(1).IsObject()) {
    Object* o = c.Arg(1).AsObject();
    auto num = [&](const char16_t* name) {
      double v = c.machine.Num(c.machine.Get(o, name));
      return std::isnan(v) ? 0.0 : v;
    };
    m = {num(u"a"), num(u"b"), num(u"c"), num(u"d"), num(u"tx"), num(u"ty")};
  }
  // Bitmap pixels to twips: the whole matrix times 20.
  m = {m.a * 20, m.b * 20, m.c * 20, m.d * 20, m.tx * 20, m.ty * 20};
  bool repeat = c.Count() < 3 || c.machine.Bool(c.Arg(2));
  bool smooth = c.machine.Bool(c.Arg(3));
  swf::FillStyle f;
  f.type = repeat ? (smooth ? swf::FillStyle::kRepeatingBitmap : swf::FillStyle::kRepeatingHardBitmap)
                  : (smooth ? swf::FillStyle::kClippedBitmap : swf::FillStyle::kClippedHardBitmap);
  f.matrix = m;
  d->BeginBitmapFill(f, bitmap->bitmap);
  return Value();
}

Value LineGradientStyle(NativeCall& c) {
  stage::Drawing* d = DrawingOf(c);
  if (!d) return Value();
  if (auto f = GradientOf(c)) d->SetLineGradient(*f);
  return Value();
}

Value EndFill(NativeCall& c) {
  if (stage::Drawing* d = DrawingOf(c)) d->EndFill();
  return Value();
}

Value MoveTo(NativeCall& c) {
  if (stage::Drawing* d = DrawingOf(c); d && c.Count() >= 2) d->MoveTo(Twips(c, 0), Twips(c, 1));
  return Value();
}

Value LineTo(NativeCall& c) {
  if (stage::Drawing* d = DrawingOf(c); d && c.Count() >= 2) d->LineTo(Twips(c, 0), Twips(c, 1));
  return Value();
}

Value CurveTo(NativeCall& c) {
  if (stage::Drawing* d = DrawingOf(c); d && c.Count() >= 4)
    d->CurveTo(Twips(c, 0), Twips(c, 1), Twips(c, 2), Twips(c, 3));
  return Value();
}

Value Clear(NativeCall& c) {
  if (stage::Drawing* d = DrawingOf(c)) d->Clear();
  return Value();
}

// setMask(clip) shows this clip only where `clip` covers; null (or anything not a clip) ends it.
Value SetMask(NativeCall& c) {
  stage::DisplayObject* self = c.self ? c.self->display : nullptr;
  if (!self || c.Count() == 0) return Value();
  stage::DisplayObject* mask = c.machine.AsClip(c.Arg(0));
  stage::SetMask(*self, mask);
  return Value();
}

const BuiltinMethod kMethods[] = {
    {u"lineStyle", LineStyle},
    {u"lineGradientStyle", LineGradientStyle},
    {u"beginFill", BeginFill},
    {u"beginGradientFill", BeginGradientFill},
    {u"beginBitmapFill", BeginBitmapFill},
    {u"endFill", EndFill},
    {u"moveTo", MoveTo},
    {u"lineTo", LineTo},
    {u"curveTo", CurveTo},
    {u"clear", Clear},
    {u"setMask", SetMask},
};

}  // namespace

void InstallMovieClipDrawing(Machine& m) { DefineMethods(m, m.clipProto, kMethods); }

}  // namespace parlo::avm1

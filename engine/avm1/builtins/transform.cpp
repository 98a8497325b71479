/*
 * Gives scripts Transform objects that are live views of a clip. The host data of a Transform
 * holds the clip's script object, and each getter or setter finds the display object through it at
 * the time of the call. Reads build new matrix, color transform or rectangle objects, so changing
 * those has no effect until they are assigned back. Writes replace the display object's matrix or
 * color transform and set transformedByScript. The clip's own `transform` property makes such
 * views and, when assigned one, copies its state.
 */
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/geom.h"
#include "engine/stage/geometry.h"

namespace parlo::avm1 {

namespace {

// The clip a Transform reads and writes; its script object keeps the instance alive.
struct TransformData final : HostData {
  Object* clip = nullptr;
  void Trace(stage::Tracer& t) const override { t.Mark(clip); }
};

// Null for an object that is no Transform and for a clip whose script object has no display
// object. This is looked up on each call, so a Transform a script has kept never relies on a
// stored display pointer.
stage::DisplayObject* ClipOf(Object* transform) {
  TransformData* d = transform ? transform->HostAs<TransformData>() : nullptr;
  return d && d->clip ? d->clip->display : nullptr;
}

// Replaces any host data the object had, so a Transform can be pointed at another clip.
void Attach(Object* o, Object* clip) {
  auto data = std::make_unique<TransformData>();
  data->clip = clip;
  o->host = std::move(data);
}

Object* NewTransform(Machine& m, Object* clip, Object* proto) {
  Object* o = m.Make(proto);
  Attach(o, clip);
  return o;
}

Value TransformCall(NativeCall& c) {
  // A plain call turns the object it is called on into a Transform; if the argument is no clip,
  // that object stays as it was.
  if (c.self && c.machine.AsClip(c.Arg(0))) Attach(c.self, c.Arg(0).AsObject());
  return Value();
}
// Without a clip there is no Transform: `new` answers undefined.
Value TransformConstruct(NativeCall& c) {
  if (!c.machine.AsClip(c.Arg(0))) return Value(Null{});
  Object* o = ConstructedSelf(c, c.machine.Prototype(u"Transform"), ObjectClass::Object);
  Attach(o, c.Arg(0).AsObject());
  return Value(o);
}

// Declares `d`, the display object, or leaves the calling function with undefined. It expects the
// NativeCall to be named `c`.
#define CLIP                                \
  stage::DisplayObject* d = ClipOf(c.self); \
  if (!d) return Value();

Value GetMatrix(NativeCall& c) {
  CLIP;
  return Value(NewMatrix(c.machine, d->matrix));
}
Value SetMatrix(NativeCall& c) {
  CLIP;
  swf::Matrix mx;
  // An argument that MatrixOf does not accept leaves the clip's matrix and its flag untouched.
  if (MatrixOf(c.machine, c.Arg(0), mx)) {
    d->matrix = mx;
    d->transformedByScript = true;
  }
  return Value();
}
Value GetColorTransform(NativeCall& c) {
  CLIP;
  return Value(NewColorTransform(c.machine, ChannelsFrom(d->colorTransform)));
}
Value SetColorTransform(NativeCall& c) {
  CLIP;
  if (const ColorChannels* ch = ColorChannelsOf(c.Arg(0))) {
    d->colorTransform = ToSwf(*ch);
    d->transformedByScript = true;
  }
  return Value();
}
Value GetConcatenatedMatrix(NativeCall& c) {
  CLIP;
  return Value(NewMatrix(c.machine, stage::ToStage(*d)));
}
// `outer` after `inner` as the original reports it: 8.8 products shifted down and every channel
// wrapped into 16 bits (the renderer clamps instead; this is only what scripts read).
swf::ColorTransform Then(const swf::ColorTransform& outer, const swf::ColorTransform& inner) {
  // Multipliers are 8.8 fixed point, so 256 means 1.0 and 256 * 128 >> 8 gives 128. Large products
  // wrap: 2048 * 4096 >> 8 is 32768, which is read back as -32768.
  auto mul = [](int32_t a, int32_t b) { return int16_t(uint16_t((a * b) >> 8)); };
  // The inner offset is scaled by the outer multiplier before the outer offset joins it: 128, 100
  // and 20 give 50 + 20 = 70.
  auto add = [](int32_t outerMult, int32_t innerAdd, int32_t outerAdd) {
    return int16_t(uint16_t(((outerMult * innerAdd) >> 8) + outerAdd));
  };
  return {mul(outer.redMult, inner.redMult),
          mul(outer.greenMult, inner.greenMult),
          mul(outer.blueMult, inner.blueMult),
          mul(outer.alphaMult, inner.alphaMult),
          add(outer.redMult, inner.redAdd, outer.redAdd),
          add(outer.greenMult, inner.greenAdd, outer.greenAdd),
          add(outer.blueMult, inner.blueAdd, outer.blueAdd),
          add(outer.alphaMult, inner.alphaAdd, outer.alphaAdd)};
}
Value GetConcatenatedColorTransform(NativeCall& c) {
  CLIP;
  swf::ColorTransform out = d->colorTransform;
  // Goes from the clip up to the root, each parent wrapping what has been gathered so far. The
  // order matters, because a parent's multiplier also scales the offsets of everything below it.
  for (const stage::DisplayObject* p = d->Parent(); p; p = p->Parent()) out = Then(p->colorTransform, out);
  return Value(NewColorTransform(c.machine, ChannelsFrom(out)));
}
Value GetPixelBounds(NativeCall& c) {
  CLIP;
  // The local box is carried to the stage in twips; the divisions by 20 below turn it into pixels.
  stage::Bounds b = stage::LocalBounds(*d).Transformed(stage::ToStage(*d));
  // An empty box has no meaningful edges, so it is reported as a rectangle of zeros.
  if (b.Empty()) return Value(NewRectangle(c.machine, 0, 0, 0, 0));
  return Value(
      NewRectangle(c.machine, b.xMin / 20, b.yMin / 20, (b.xMax - b.xMin) / 20, (b.yMax - b.yMin) / 20));
}

// MovieClip.transform: a new Transform each time; one assigned copies the other clip's state.
Value GetClipTransform(NativeCall& c) {
  if (!c.self || !c.self->display) return Value();
  return Value(NewTransform(c.machine, c.self, c.machine.Prototype(u"Transform")));
}
Value SetClipTransform(NativeCall& c) {
  if (!c.self || !c.self->display || !c.Arg(0).IsObject()) return Value();
  stage::DisplayObject* from = ClipOf(c.Arg(0).AsObject());
  if (!from) return Value();
  // Matrix and color are copied once; later changes to the other clip do not follow.
  c.self->display->matrix = from->matrix;
  c.self->display->colorTransform = from->colorTransform;
  c.self->display->transformedByScript = true;
  return Value();
}

#undef CLIP

const BuiltinProperty kProperties[] = {
    {u"matrix", GetMatrix, SetMatrix},
    {u"concatenatedMatrix", GetConcatenatedMatrix},
    {u"colorTransform", GetColorTransform, SetColorTransform},
    {u"concatenatedColorTransform", GetConcatenatedColorTransform},
    {u"pixelBounds", GetPixelBounds},
};
const BuiltinProperty kClipProperties[] = {
    {u"transform", GetClipTransform, SetClipTransform,
     property_flags::DontEnum | property_flags::DontDelete | property_flags::Version8},
};

}  // namespace

void InstallTransform(Machine& m) {
  Object* proto = m.NewObject();
  DefineProperties(m, proto, kProperties);
  DefineClass(m, u"Transform", TransformCall, TransformConstruct, proto, PackageObject(m, u"flash.geom"));
  // Goes on the prototype clips share, so no clip needs a `transform` property of its own.
  DefineProperties(m, m.clipProto, kClipProperties);
}

}  // namespace parlo::avm1

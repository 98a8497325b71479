/*
 * Gives display objects their script side: the MovieClip methods, the underscore properties and
 * the lookup of members on an instance. A method finds its instance through SelfObject or Self and
 * does nothing when there is none, then acts through the Stage. Member access goes through
 * GetClipMember and SetClipMember, which fall back to the property functions. Lengths are twips
 * inside and pixels for scripts, 20 to 1, and script depths are shifted by kDepthOffset from stage
 * depths. Scale and rotation live in the matrix, with a remembered ScriptScale beside it.
 */
#include "engine/avm1/builtins/movie_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/selection.h"
#include "engine/avm1/builtins/text_field.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/interpreter.h"
#include "engine/avm1/number_text.h"
#include "engine/stage/geometry.h"

namespace parlo::avm1 {

namespace {

// The position in this table is the property number that ClipPropertyName answers, from 0 for _x
// to 21 for _ymouse, so the order must stay as it is.
constexpr const char16_t* kPropertyNames[] = {
    u"_x",          u"_y",     u"_xscale",      u"_yscale",    u"_currentframe", u"_totalframes",  u"_alpha",
    u"_visible",    u"_width", u"_height",      u"_rotation",  u"_target",       u"_framesloaded", u"_name",
    u"_droptarget", u"_url",   u"_highquality", u"_focusrect", u"_soundbuftime", u"_quality",      u"_xmouse",
    u"_ymouse"};

// The length of one axis of the matrix as a percentage: (0.6, 0.8) gives 100. The result has no
// sign, so a mirrored axis shows up in the angles instead.
double Scale(double a, double b) { return std::sqrt(a * a + b * b) * 100; }
double Round(double v, double step) { return std::round(v * step) / step; }

// The comparison is exact on purpose, as it asks whether the numbers Compose stored are still
// there. The offsets are left out, so moving an instance keeps its remembered scale.
bool SameLinear(const swf::Matrix& x, const swf::Matrix& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
}

// The scale, rotation and skew of an instance: what a script last set while its matrix is
// unchanged, else read from the matrix.
stage::DisplayObject::ScriptScale Decompose(const stage::DisplayObject& d) {
  const swf::Matrix& mx = d.matrix;
  // The matrix alone cannot give back every value: a scale of 0 wipes out the angle, and an
  // _xscale of -50 would read as 50 turned by 180 degrees. While the linear part is unchanged, the
  // script reads what it set.
  if (d.scriptScale && SameLinear(d.scriptScale->made, mx)) return *d.scriptScale;
  double rx = std::atan2(mx.b, mx.a), ry = std::atan2(-mx.c, mx.d);
  // The rotation is in degrees but the skew, the extra angle of the y axis, stays in radians;
  // Compose expects the same mix.
  return {Scale(mx.a, mx.b), Scale(mx.c, mx.d), rx * 180 / std::numbers::pi, ry - rx, mx};
}

// Rebuilds the linear part and leaves the offset alone. An xscale of 200 at 90 degrees gives a = 0
// and b = 2, apart from rounding.
void Compose(stage::DisplayObject& d, stage::DisplayObject::ScriptScale t) {
  double rx = t.rotation * std::numbers::pi / 180, ry = rx + t.skew;
  swf::Matrix& mx = d.matrix;
  mx.a = std::cos(rx) * t.xscale / 100;
  mx.b = std::sin(rx) * t.xscale / 100;
  mx.c = -std::sin(ry) * t.yscale / 100;
  mx.d = std::cos(ry) * t.yscale / 100;
  // The finished matrix is stored with the values, so that Decompose can tell later whether
  // something else has changed it.
  t.made = mx;
  d.scriptScale = t;
}

// A clip shows the address of the movie its level played.
std::u16string LevelUrl(Machine& m, const stage::DisplayObject& d) {
  // Climbs to the topmost ancestor. If that is no level's root, as for an instance off the stage,
  // or the level has no recorded address, the answer is empty.
  const stage::DisplayObject* top = &d;
  while (top->Parent()) top = top->Parent();
  const stage::MovieClip* root = top->AsClip();
  auto it = root && root->IsRoot() ? m.levelUrls.find(root->Level()) : m.levelUrls.end();
  return it == m.levelUrls.end() ? std::u16string() : it->second;
}

// A field's position is that of its rectangle's top left corner, which its definition may put
// away from the field's origin.
std::pair<double, double> FieldCorner(const stage::DisplayObject& d) {
  // In twips and in the field's own space. The getter adds this corner and the setter takes it off
  // again, so reading _x back after setting it agrees.
  if (d.Kind() != stage::ObjectKind::EditText) return {0, 0};
  const swf::Rect& b = static_cast<const stage::EditText&>(d).field.bounds;
  return {b.xMin, b.yMin};
}

stage::DisplayObject* SelfObject(NativeCall& c) { return c.machine.Display(c.self); }
// Null for buttons and text fields as well, so methods that need a timeline use this one, and
// those that work on any instance use SelfObject.
stage::MovieClip* Self(NativeCall& c) {
  stage::DisplayObject* d = SelfObject(c);
  return d ? d->AsClip() : nullptr;
}

void Goto(NativeCall& c, bool play) {
  stage::MovieClip* clip = Self(c);
  if (!clip || c.Count() == 0) return;
  auto& stage = c.machine.GetStage();
  // An object goes by its text: a label, or a number written out.
  Value f = c.Arg(0).IsObject() ? Value(c.machine.Str(c.Arg(0))) : c.Arg(0);
  if (f.IsString()) {
    // A string that reads as a number is a frame number, so "5" goes to frame 5 and "intro" is
    // looked up as a label.
    double n = StringToNumber(f.AsString(), c.machine.Version());
    if (std::isnan(n)) {
      // An unknown label returns before the play or stop below, so the clip goes on as it was.
      if (!stage.GotoLabel(*clip, f.AsString())) return;
    } else {
      GotoNumber(stage, *clip, n);
    }
  } else {
    // GotoNumber may go nowhere, for frame 0 for example, but the clip is still started or stopped
    // afterwards.
    GotoNumber(stage, *clip, c.machine.Num(f));
  }
  if (play)
    stage.Play(*clip);
  else
    stage.Stop(*clip);
}

Value GotoAndPlay(NativeCall& c) {
  Goto(c, true);
  return Value();
}
Value GotoAndStop(NativeCall& c) {
  Goto(c, false);
  return Value();
}
Value Play(NativeCall& c) {
  if (auto* clip = Self(c)) c.machine.GetStage().Play(*clip);
  return Value();
}
Value Stop(NativeCall& c) {
  if (auto* clip = Self(c)) c.machine.GetStage().Stop(*clip);
  return Value();
}
Value NextFrame(NativeCall& c) {
  if (auto* clip = Self(c)) c.machine.GetStage().NextFrame(*clip);
  return Value();
}
Value PrevFrame(NativeCall& c) {
  if (auto* clip = Self(c)) c.machine.GetStage().PrevFrame(*clip);
  return Value();
}
Value GetNextHighestDepth(NativeCall& c) {
  auto* clip = Self(c);
  if (!clip) return Value();
  int32_t top = 0;
  // Stage depth 16389 is script depth 5 and gives 6. Instances at the timeline's depths come out
  // at 0 or below, so a clip holding none but those answers 0.
  for (auto& [depth, child] : clip->Children()) top = std::max(top, depth - 16384 + 1);
  return Value(double(top));
}
Value GetInstanceAtDepth(NativeCall& c) {
  auto* clip = Self(c);
  if (!clip) return Value();
  auto* child = clip->ChildAt(int32_t(c.machine.Num(c.Arg(0))) + 16384);
  if (!child) return Value();
  // Shapes and static texts have no script object: the clip holding them answers.
  return Value(c.machine.ClipObject(IsScriptVisible(*child) ? child : clip));
}
Value CreateEmptyMovieClip(NativeCall& c) {
  auto* clip = Self(c);
  if (!clip || c.Count() < 2) return Value();
  std::u16string name = c.machine.Str(c.Arg(0));
  int32_t depth = ToInt32(c.machine.Num(c.Arg(1))) + kDepthOffset;
  auto& stage = c.machine.GetStage();
  // The old occupant has to leave before the new clip is inserted at the same depth.
  if (auto* old = clip->ChildAt(depth)) stage.Remove(*old);
  // An empty clip is a clip of an empty timeline: the root's character id 0 is never a sprite.
  static const swf::TimelineData kEmpty{{}, {swf::Frame{}}, {}, false};
  // The id 0 also lets GetBytes recognise such a clip and report a length of 0.
  auto* made = stage.GetHeap().Make<stage::MovieClip>(clip->MoviePtr(), uint16_t(0), kEmpty);
  made->depth = depth;
  made->name = name;
  made->placedByScript = true;
  clip->Insert(made);
  return Value(c.machine.ClipObject(made));
}
Value AttachMovie(NativeCall& c) {
  auto* clip = Self(c);
  if (!clip || c.Count() < 3) return Value();
  std::u16string id = c.machine.Str(c.Arg(0));
  std::u16string name = c.machine.Str(c.Arg(1));
  // The offset is added before the range check, so negative script depths are accepted down to
  // -kDepthOffset, which is stage depth 0.
  auto depth = ScriptDepth(c.machine.Num(c.Arg(2)) + kDepthOffset);
  const swf::Movie& movie = clip->Movie();
  // Export names are matched without regard to case, and the first match is taken. An unknown name
  // or a depth out of range answers undefined and places nothing.
  auto it = std::find_if(movie.exports.begin(), movie.exports.end(),
                         [&](const auto& e) { return SameName(e.first, id, false); });
  if (it == movie.exports.end() || !depth) return Value();
  auto* made = PlaceClip(c.machine, *clip, it->second, *depth, std::move(name), c.Arg(3));
  return made ? Value(c.machine.ClipObject(made)) : Value();
}
Value DuplicateMovieClip(NativeCall& c) {
  auto* clip = Self(c);
  if (!clip || c.Count() < 2) return Value();
  std::u16string name = c.machine.Str(c.Arg(0));
  // The range is checked first, so a refused depth does not cost its current occupant its place.
  auto depth = ScriptDepth(c.machine.Num(c.Arg(1)) + kDepthOffset);
  auto* made = depth ? DuplicateClip(c.machine, *clip, std::move(name), *depth, c.Arg(2)) : nullptr;
  return made ? Value(c.machine.ClipObject(made)) : Value();
}
Value RemoveMovieClip(NativeCall& c) {
  if (auto* d = SelfObject(c)) RemoveClip(c.machine, *d);
  return Value();
}
Value SwapDepths(NativeCall& c) {
  stage::DisplayObject* d = SelfObject(c);
  if (!d) return Value();
  stage::Container* parent = d->Parent();
  if (!parent) return Value();
  int32_t target;
  // Another instance (by reference or by path) or a depth.
  Value arg = c.Arg(0);
  // A string is tried as a path first. If it names no object it is kept and converted to a number
  // below, so "12" can still mean depth 12.
  if (arg.IsString()) {
    Value found = c.machine.ResolvePathFrom(d->AsClip() ? d->AsClip() : nullptr, arg.AsString());
    if (found.IsObject()) arg = found;
  }
  if (stage::DisplayObject* other = arg.IsObject() ? c.machine.Display(arg.AsObject()) : nullptr) {
    // Depths have a meaning just within one parent, so an instance under another parent is
    // refused.
    if (other->Parent() != parent) return Value();
    target = other->depth;
  } else {
    if (arg.IsUndefined()) return Value();
    auto depth = ScriptDepth(double(ToInt32(c.machine.Num(arg))) + kDepthOffset);
    if (!depth) return Value();
    target = *depth;
  }
  if (target == d->depth) return Value();
  int32_t mine = d->depth;
  // Both instances are taken out before either goes back in. Their depths are changed while they
  // are outside, as Insert takes no depth argument and the container lists its children by depth.
  // An empty target depth gives null, and then there is nothing to put at the old depth.
  stage::DisplayObject* other = parent->RemoveAt(target);
  parent->RemoveAt(mine);
  d->depth = target;
  d->transformedByScript = true;
  parent->Insert(d);
  if (other) {
    other->depth = mine;
    other->transformedByScript = true;
    parent->Insert(other);
  }
  return Value();
}
// getBounds and getRect: the box in the space of the clip given (else the instance's own); an
// empty box is the point the player keeps for "nothing" (2^27 twips), moved
// into that space as well.
Value BoundsObject(NativeCall& c, bool edges) {
  stage::DisplayObject* self = SelfObject(c);
  if (!self) return Value();
  const stage::DisplayObject* space = self;
  // An argument that is no instance is ignored, and the box stays in the instance's own space.
  if (auto* d = c.Arg(0).IsObject() ? c.machine.Display(c.Arg(0).AsObject()) : nullptr) space = d;
  auto toSpace = stage::SpaceMatrix(*self, space);
  if (!toSpace) return Value();
  stage::Bounds local = stage::LocalBounds(*self, edges);
  constexpr double kNothing = 134217728;
  // All four edges get the same value, a box of no size. In the instance's own space each reads
  // 134217728 / 20 = 6710886.4 pixels.
  if (local.Empty()) local = {kNothing, kNothing, kNothing, kNothing};
  stage::Bounds b = local.Transformed(*toSpace);
  Object* o = c.machine.NewObject();
  c.machine.Set(o, u"xMin", Value(b.xMin / 20));
  c.machine.Set(o, u"xMax", Value(b.xMax / 20));
  c.machine.Set(o, u"yMin", Value(b.yMin / 20));
  c.machine.Set(o, u"yMax", Value(b.yMax / 20));
  return Value(o);
}
Value GetBounds(NativeCall& c) { return BoundsObject(c, false); }
// hitTest(x, y[, shapeFlag]) with a stage point in pixels, or hitTest(target) by the two boxes
// on the stage.
Value HitTestFn(NativeCall& c) {
  stage::DisplayObject* self = SelfObject(c);
  if (!self || c.Count() == 0) return Value();
  // The number of arguments picks the form: one is a target, given as an object or a path, and two
  // or more are a point.
  if (c.Count() == 1) {
    stage::DisplayObject* other = c.Arg(0).IsObject() ? c.machine.Display(c.Arg(0).AsObject()) : nullptr;
    if (!other && c.Arg(0).IsString())
      other = c.machine.AsClip(c.machine.ResolvePathFrom(Self(c), c.Arg(0).AsString()));
    if (!other) return Value(false);
    stage::Bounds a = stage::BoundsIn(*self, nullptr), b = stage::BoundsIn(*other, nullptr);
    // Edges that just touch count as a hit, because the comparisons include equality; an empty box
    // hits nothing.
    return Value(!a.Empty() && !b.Empty() && a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax &&
                 b.yMin <= a.yMax);
  }
  double x = c.machine.Num(c.Arg(0)), y = c.machine.Num(c.Arg(1));
  if (std::isnan(x) || std::isnan(y)) return Value(false);
  return Value(stage::HitTest(*self, x * 20, y * 20, c.Count() > 2 && c.machine.Bool(c.Arg(2))));
}
// localToGlobal(point) and globalToLocal(point): the point's x and y moved between the
// instance's space and the stage's, in pixels.
Value ConvertPoint(NativeCall& c, bool toStage) {
  // Changes the point object in place and answers undefined.
  stage::DisplayObject* self = SelfObject(c);
  Object* point = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!self || !point) return Value();
  Value xv = c.machine.Get(point, u"x"), yv = c.machine.Get(point, u"y");
  if (!xv.IsNumber() || !yv.IsNumber()) return Value();  // the player moves only numbers
  swf::Matrix m = stage::ToStage(*self);
  // The way back needs the inverse. An instance scaled to 0 has none, and its point is then left
  // as it was.
  if (!toStage && !stage::ToStage(*self).Invert(m)) return Value();
  double x = 0, y = 0;
  m.Apply(xv.AsNumber() * 20, yv.AsNumber() * 20, x, y);
  c.machine.Set(point, u"x", Value(x / 20));
  c.machine.Set(point, u"y", Value(y / 20));
  return Value();
}
Value LocalToGlobal(NativeCall& c) { return ConvertPoint(c, true); }
// startDrag([lockCenter[, left, top, right, bottom]]) and stopDrag().
Value StartDragFn(NativeCall& c) {
  stage::DisplayObject* self = SelfObject(c);
  if (!self) return Value();
  std::optional<std::array<double, 4>> bounds;
  // The limits count when all four are given after lockCenter, so five arguments in all; with
  // fewer, the drag has no limits.
  if (c.Count() >= 5)
    bounds = std::array{c.machine.Num(c.Arg(1)), c.machine.Num(c.Arg(2)), c.machine.Num(c.Arg(3)),
                        c.machine.Num(c.Arg(4))};
  c.machine.StartDrag(*self, c.machine.Bool(c.Arg(0)), bounds);
  return Value();
}
Value StopDragFn(NativeCall& c) {
  c.machine.StopDrag();
  return Value();
}
// loadMovie(url) and unloadMovie(): a level's root loads into its level.
Value LoadMovie(NativeCall& c) {
  stage::MovieClip* clip = Self(c);
  if (clip && c.Count() > 0) LoadIntoClip(c.machine, *clip, c.machine.Str(c.Arg(0)));
  return Value();
}
Value UnloadMovie(NativeCall& c) {
  // An empty address means unload: LoadIntoClip empties an ordinary clip at once, but queues the
  // request for a root.
  if (stage::MovieClip* clip = Self(c)) LoadIntoClip(c.machine, *clip, u"");
  return Value();
}
Value GlobalToLocal(NativeCall& c) { return ConvertPoint(c, false); }
Value GetRect(NativeCall& c) { return BoundsObject(c, true); }

// The whole movie is in memory: loaded and total are its length (an empty clip's are 0).
Value GetBytes(NativeCall& c) {
  stage::MovieClip* clip = Self(c);
  if (!clip) return Value();
  // The id alone does not decide, since a root has id 0 too; a clip that plays a movie reports
  // that movie's length.
  bool empty = !clip->PlaysMovie() && clip->CharacterId() == 0;
  return Value(empty ? 0.0 : double(clip->Movie().declaredLength));
}

Value GetSwfVersion(NativeCall& c) {
  // The version is that of the movie the instance belongs to, which may differ from the version
  // the machine is running.
  stage::DisplayObject* d = SelfObject(c);
  return d ? Value(double(d->Movie().version)) : Value();
}

const BuiltinMethod kMethods[] = {
    {u"gotoAndPlay", GotoAndPlay},
    {u"gotoAndStop", GotoAndStop},
    {u"play", Play},
    {u"stop", Stop},
    {u"nextFrame", NextFrame},
    {u"prevFrame", PrevFrame},
    {u"getDepth", InstanceDepth},
    {u"getNextHighestDepth", GetNextHighestDepth},
    {u"getInstanceAtDepth", GetInstanceAtDepth},
    {u"createEmptyMovieClip", CreateEmptyMovieClip},
    {u"attachMovie", AttachMovie},
    {u"duplicateMovieClip", DuplicateMovieClip},
    {u"removeMovieClip", RemoveMovieClip},
    {u"swapDepths", SwapDepths},
    {u"getBounds", GetBounds},
    {u"createTextField", CreateTextField},
    {u"getTextSnapshot", GetTextSnapshot},
    {u"getRect", GetRect},
    {u"hitTest", HitTestFn},
    {u"loadMovie", LoadMovie},
    {u"startDrag", StartDragFn},
    {u"stopDrag", StopDragFn},
    {u"getSWFVersion", GetSwfVersion},
    {u"getBytesLoaded", GetBytes},
    {u"getBytesTotal", GetBytes},
    {u"unloadMovie", UnloadMovie},
    {u"localToGlobal", LocalToGlobal},
    {u"globalToLocal", GlobalToLocal},
};

}  // namespace

// Numbers outside the table give null, so a caller has to check before using the name.
const char16_t* ClipPropertyName(int index) {
  if (index < 0 || index >= int(std::size(kPropertyNames))) return nullptr;
  return kPropertyNames[index];
}

// Answers false for a name that is no property and leaves `out` alone, so a caller can tell an
// unknown name from a property whose value is undefined.
bool GetClipProperty(Machine& m, stage::DisplayObject& d, std::u16string_view name, Value& out) {
  bool cs = false;  // the properties answer to any case
  const swf::Matrix& mx = d.matrix;
  stage::MovieClip* clip = d.AsClip();
  if (SameName(name, u"_x", cs))
    out = Value((mx.tx + FieldCorner(d).first) / 20);
  else if (SameName(name, u"_y", cs))
    out = Value((mx.ty + FieldCorner(d).second) / 20);
  else if (SameName(name, u"_xscale", cs))
    out = Value(Decompose(d).xscale);
  else if (SameName(name, u"_yscale", cs))
    out = Value(Decompose(d).yscale);
  else if (SameName(name, u"_currentframe", cs))
    out = Value(clip ? (clip->Entered() ? double(clip->CurrentFrame() + 1) : 0.0) : 1.0);
  else if (SameName(name, u"_totalframes", cs) || SameName(name, u"_framesloaded", cs))
    out = Value(clip ? double(clip->FrameCount()) : 1.0);
  else if (SameName(name, u"_alpha", cs))
    out = Value(d.colorTransform.alphaMult / 256.0 * 100);
  else if (SameName(name, u"_visible", cs))
    out = Value(d.visible);
  else if (SameName(name, u"_width", cs) || SameName(name, u"_height", cs)) {
    // The size is that of the upright box around the instance in its parent's space, so turning a
    // square by 45 degrees makes it wider. An instance without a parent is measured in its own
    // space.
    stage::Bounds b = stage::LocalBounds(d);
    if (d.Parent()) b = b.Transformed(d.matrix);
    double w = b.Empty() ? 0 : (SameName(name, u"_width", cs) ? b.xMax - b.xMin : b.yMax - b.yMin);
    // A step of 20 rounds to a twentieth of a pixel, which is one twip.
    out = Value(Round(w / 20, 20));
  } else if (SameName(name, u"_rotation", cs))
    out = Value(Decompose(d).rotation);
  else if (SameName(name, u"_target", cs))
    out = Value(m.SlashPathOf(&d));
  else if (SameName(name, u"_name", cs))
    out = Value(d.name);
  else if (SameName(name, u"_lockroot", cs) && clip)
    out = Value(clip->lockroot);
  else if (SameName(name, u"_droptarget", cs))
    out = Value(u"");
  else if (SameName(name, u"_url", cs))
    out = Value(LevelUrl(m, d));
  else if (SameName(name, u"_highquality", cs))
    out = Value(1.0);
  else if (SameName(name, u"_focusrect", cs))
    out = Value(Null{});
  else if (SameName(name, u"_soundbuftime", cs))
    out = Value(5.0);
  else if (SameName(name, u"_quality", cs))
    out = Value(u"HIGH");
  else if (SameName(name, u"_xmouse", cs) || SameName(name, u"_ymouse", cs)) {
    // The mouse in the instance's own space.
    const auto& input = m.GetInput();
    // Both stay 0 when the instance's matrix has no inverse, for example at a scale of 0.
    double x = 0, y = 0;
    swf::Matrix fromStage;
    if (stage::ToStage(d).Invert(fromStage)) fromStage.Apply(input.mouseX, input.mouseY, x, y);
    out = Value((SameName(name, u"_xmouse", cs) ? x : y) / 20);
  } else
    return false;
  return true;
}

bool SetClipProperty(Machine& m, stage::DisplayObject& d, std::u16string_view name, const Value& v) {
  bool cs = false;
  swf::Matrix& mx = d.matrix;
  // Converts the value and tells whether it is a number. It is called inside the branches, so a
  // script's valueOf runs just for properties that take a number, and NaN leaves the property
  // unchanged.
  auto number = [&](double& out) {
    out = m.Num(v);
    return !std::isnan(out);
  };
  double n = 0;
  if (SameName(name, u"_x", cs)) {
    // Positions are kept in whole twips: 10.33 becomes 206.6, then 207, and reads back as 10.35.
    if (number(n)) mx.tx = std::round(n * 20) - FieldCorner(d).first;
  } else if (SameName(name, u"_y", cs)) {
    if (number(n)) mx.ty = std::round(n * 20) - FieldCorner(d).second;
  } else if (SameName(name, u"_xscale", cs) || SameName(name, u"_yscale", cs)) {
    if (number(n)) {
      // Reading all parts first keeps the rotation, the skew and the other scale when one scale
      // changes.
      auto t = Decompose(d);
      (SameName(name, u"_xscale", cs) ? t.xscale : t.yscale) = n;
      Compose(d, t);
    }
  } else if (SameName(name, u"_alpha", cs)) {
    // The multiplier counts 256 as 100 percent and drops fractions: 50 gives 128 and reads back as
    // 50, while 33 gives 84 and reads back as 32.8125. The clamp keeps the value within 16 bits
    // before the cast.
    if (number(n)) d.colorTransform.alphaMult = int16_t(std::clamp(n * 2.56, -32768.0, 32767.0));
  } else if (SameName(name, u"_visible", cs)) {
    // A number's truth: undefined, null and what reads as no number leave it; an object whose
    // value is no primitive counts as 0.
    if (!v.IsUndefined() && !v.IsNull()) {
      // The object is reduced to a primitive once, and that result is reused, so its valueOf does
      // not run again for the number.
      Value p = v.IsObject() ? m.ToPrimitive(v) : v;
      n = p.IsObject() ? 0 : m.Num(p);
      if (!std::isnan(n)) d.visible = n != 0;
    }
    if (!d.visible && m.focus == &d) SetFocusTo(m, nullptr);  // what is hidden loses the focus
  } else if (SameName(name, u"_rotation", cs)) {
    if (number(n)) {
      auto t = Decompose(d);
      t.rotation = std::fmod(n, 360);  // kept within -180 to 180
      // 270 becomes -90 and -190 becomes 170, while 180 and -180 stay as they are.
      if (t.rotation > 180) t.rotation -= 360;
      if (t.rotation < -180) t.rotation += 360;
      Compose(d, t);
    }
  } else if (SameName(name, u"_name", cs)) {
    d.name = m.Str(v);
  } else if ((SameName(name, u"_width", cs) || SameName(name, u"_height", cs)) &&
             d.Kind() == stage::ObjectKind::EditText) {
    // A field gets a new rectangle, not a new scale.
    swf::Rect& b = static_cast<stage::EditText&>(d).field.bounds;
    bool width = SameName(name, u"_width", cs);
    // The rectangle is in the field's own space, so the field's scale is divided out: a _width of
    // 100 at a scale of 200 percent makes the rectangle 100 * 20 / 2 = 1000 twips wide.
    double scale = (width ? Scale(mx.a, mx.b) : Scale(mx.c, mx.d)) / 100;
    if (number(n) && n >= 0 && scale > 0) {
      double size = std::round(n * 20 / scale);
      // The left or top edge stays and the opposite one moves. Both limits are applied while the
      // value is still a double, so that the cast to 32 bits cannot overflow.
      double edge = (width ? b.xMin : b.yMin) + std::min(size, 1e9);
      (width ? b.xMax : b.yMax) = int32_t(std::min(edge, 2147483647.0));
    }
  } else if (SameName(name, u"_lockroot", cs)) {
    // Returns early because the flag is no part of the transform, so transformedByScript is not
    // set for it.
    if (stage::MovieClip* clip = d.AsClip()) clip->lockroot = m.Bool(v);
    return true;
  } else if (SameName(name, u"_width", cs) || SameName(name, u"_height", cs)) {
    bool width = SameName(name, u"_width", cs);
    stage::Bounds b = stage::LocalBounds(d);
    double size = b.Empty() ? 0 : (width ? b.xMax - b.xMin : b.yMax - b.yMin);
    // An empty box cannot be scaled to a size, and dividing by it would fail. For a box 2000 twips
    // wide, a _width of 50 gives 50 * 20 / 2000 * 100 = 50 percent.
    if (number(n) && size > 0) {
      auto t = Decompose(d);
      (width ? t.xscale : t.yscale) = n * 20 / size * 100;
      Compose(d, t);
    }
  } else {
    Value ignored;
    // The getter is asked just whether the name exists: true swallows the assignment to a
    // read-only property, false tells the caller that the name is no property.
    return GetClipProperty(m, d, name, ignored);  // read-only ones take nothing
  }
  d.transformedByScript = true;
  return true;
}

// Tells which kinds have a script object of their own. For a child of another kind, the lookups by
// depth and by name answer with the clip that holds it.
bool IsScriptVisible(const stage::DisplayObject& d) {
  auto k = d.Kind();
  return k == stage::ObjectKind::MovieClip || k == stage::ObjectKind::Button ||
         k == stage::ObjectKind::EditText || k == stage::ObjectKind::Video;
}

// The order decides who wins: level names, then children, then _parent, _root and _global, then
// the properties. A child named "_x" therefore hides the property. Children follow the machine's
// case rule, while the properties answer to any case.
bool GetClipMember(Machine& m, stage::DisplayObject& d, std::u16string_view name, Value& out) {
  bool cs = m.CaseSensitive();
  // "_levelN" and "_flashN" name a level before any child does: N's sign and digits (none is 0)
  // as a 32-bit number, up to the first other character.
  if (name.size() >= 6 &&
      (SameName(name.substr(0, 6), u"_level", cs) || SameName(name.substr(0, 6), u"_flash", cs))) {
    std::u16string_view digits = name.substr(6);
    bool negative = !digits.empty() && digits[0] == u'-';
    // Unsigned arithmetic lets a long number wrap without undefined behaviour: "_level4294967296"
    // comes out as level 0, and "_level5abc" as level 5.
    uint32_t level = 0;
    for (char16_t ch : digits.substr(negative ? 1 : 0)) {
      if (ch < u'0' || ch > u'9') break;
      level = level * 10 + uint32_t(ch - u'0');
    }
    if (negative) level = 0u - level;
    // A negative level has no root. The name still counts as found, with undefined as its value,
    // so the search does not go on to the children.
    auto* root = int32_t(level) >= 0 ? m.GetStage().Level(int32_t(level)) : nullptr;
    out = root ? Value(m.ClipObject(root)) : Value();
    return true;
  }
  if (auto* c = d.AsContainer())
    for (auto& [depth, child] : c->Children())
      if (!child->name.empty() && SameName(child->name, name, cs)) {
        // A named shape has no script object: the clip holding it answers.
        out = Value(m.ClipObject(IsScriptVisible(*child) ? child : &d));
        return true;
      }
  if (SameName(name, u"_parent", cs)) {
    out = d.Parent() ? Value(m.ClipObject(d.Parent())) : Value();
    return true;
  }
  if (SameName(name, u"_root", cs)) {
    out = ResolveRoot(m, &d);
    return true;
  }
  if (SameName(name, u"_global", cs)) {
    out = Value(m.global);
    return true;
  }
  // A name without a leading underscore that matched no child is left to the caller by answering
  // false.
  if (!name.empty() && name[0] == u'_') return GetClipProperty(m, d, name, out);
  return false;
}

bool SetClipMember(Machine& m, stage::DisplayObject& d, std::u16string_view name, const Value& v) {
  // A clip given a handler of the mouse's events becomes a target of the mouse, as buttons are.
  if (stage::MovieClip* clip = d.AsClip(); clip && !clip->wantsMouse)
    for (const char16_t* handler : {u"onPress", u"onRelease", u"onReleaseOutside", u"onRollOver",
                                    u"onRollOut", u"onDragOver", u"onDragOut"})
      if (SameName(name, handler, m.CaseSensitive()) && v.IsObject()) clip->wantsMouse = true;
  // The mouse handlers above end here too: the clip has been marked, and false says that the value
  // itself was not taken.
  if (name.empty() || name[0] != u'_') return false;
  return SetClipProperty(m, d, name, v);
}

Value ResolveRoot(Machine& m, stage::DisplayObject* d) {
  if (!d) {
    auto* root = m.GetStage().Level(0);
    return root ? Value(m.ClipObject(root)) : Value();
  }
  // The nearest clip with _lockroot set, else the root; a clip that left the stage still has the
  // root it was under.
  stage::DisplayObject* top = d;
  for (int guard = 0; guard <= stage::kMaxNesting && (top->Parent() || top->FormerParent()); ++guard) {
    // The test comes before the step up, so a clip with _lockroot set is its own root. The counter
    // ends the walk even if the chain of former parents were to run in a circle.
    if (const stage::MovieClip* clip = top->AsClip(); clip && clip->lockroot) break;
    top = top->Parent() ? top->Parent() : top->FormerParent();
  }
  return Value(m.ClipObject(top));
}

void GotoNumber(stage::Stage& stage, stage::MovieClip& clip, double frame) {
  // Frame numbers are 32-bit integers counted from 1: 0 and below go nowhere, and the number
  // before the first wraps round to past the end, which is the last frame.
  auto index = int32_t(uint32_t(ToInt32(frame)) - 1u);
  // Frame 0 becomes index -1 and stops here; -2147483648 wraps to 2147483647 and goes on to the
  // last frame.
  if (index < 0) return;
  // The check for no frames keeps the unsigned subtraction from wrapping to a huge index.
  size_t last = clip.FrameCount() ? clip.FrameCount() - 1 : 0;
  // Asking for frame 500 in a timeline of 10 goes to index 9, the last frame.
  stage.GotoFrame(clip, std::min(size_t(index), last));
}

// Takes a depth with the offset already added. Fractions are cut towards zero, so -0.5 still
// counts as 0. NaN gives 0 as well, which is the lowest stage depth and not script depth 0.
// Infinities fall outside the range and give no depth.
std::optional<int32_t> ScriptDepth(double depth) {
  double d = std::isnan(depth) ? 0 : std::trunc(depth);
  if (d < 0 || d > kMaxScriptDepth) return std::nullopt;
  return int32_t(d);
}

// The occupant of the depth is removed first and stays gone even if nothing can be placed. The
// result is null when the character is no clip, although the instance may then have been placed.
stage::MovieClip* PlaceClip(Machine& m, stage::Container& parent, uint16_t characterId, int32_t depth,
                            std::u16string name, const Value& init) {
  auto& stage = m.GetStage();
  if (auto* old = parent.ChildAt(depth)) stage.Remove(*old);
  stage::DisplayObject* made = stage.PlaceByScript(parent, characterId, depth, std::move(name));
  stage::MovieClip* clip = made ? made->AsClip() : nullptr;
  // Construction comes last, when the clip already sits in its parent under its name. An `init`
  // that is no object is ignored.
  if (clip) m.ConstructPlaced(*clip, init.IsObject() ? init.AsObject() : nullptr);
  return clip;
}

stage::DisplayObject* DuplicateClip(Machine& m, stage::DisplayObject& object, std::u16string name,
                                    int32_t depth, const Value& init) {
  stage::Container* parent = object.Parent();
  stage::MovieClip* clip = object.AsClip();
  // A root has no place beside it for a copy, and an instance without a parent has nowhere to put
  // one.
  if (!parent || (clip && clip->IsRoot())) return nullptr;
  auto& stage = m.GetStage();
  if (auto* old = parent->ChildAt(depth)) stage.Remove(*old);
  stage::DisplayObject* made = stage.PlaceByScript(*parent, object.CharacterId(), depth, std::move(name));
  if (!made) return nullptr;
  // The new instance is made afresh from the character, so just what is copied here carries over;
  // the original's current frame and script variables do not.
  made->matrix = object.matrix;
  made->colorTransform = object.colorTransform;
  made->transformedByScript = true;
  if (stage::MovieClip* copy = made->AsClip(); copy && clip) {
    // The clip's event handlers are copied before ConstructPlaced, so that they are in place when
    // the copy is constructed.
    copy->clipActions = clip->clipActions;
    copy->clipEventFlags = clip->clipEventFlags;
    m.ConstructPlaced(*copy, init.IsObject() ? init.AsObject() : nullptr);
  }
  return made;
}

void RemoveClip(Machine& m, stage::DisplayObject& object) {
  // Only what sits at a script's depths leaves; the timeline's own instances stay.
  int32_t depth = object.depth - kDepthOffset;
  // An instance the timeline placed becomes removable once swapDepths has moved it to a script
  // depth of 0 or more within the limit.
  if (!object.Parent() || depth < 0 || depth > kMaxRemovableDepth) return;
  m.GetStage().Remove(object);
}

// Instances at the timeline's depths answer with a negative number, since the offset is larger
// than their stage depth.
Value InstanceDepth(NativeCall& c) {
  stage::DisplayObject* d = c.machine.Display(c.self);
  return d ? Value(double(d->depth - kDepthOffset)) : Value();
}

// Stricter than the level lookup in GetClipMember: any character that is no digit refuses the
// name, so "_level5x" is no level, while a bare "_level" is level 0.
std::optional<int> LevelNumber(std::u16string_view name) {
  if (name.size() < 6 || !SameName(name.substr(0, 6), u"_level", false)) return std::nullopt;
  int level = 0;
  for (char16_t ch : name.substr(6)) {
    // The limit is tested before multiplying, so the largest result is 1000000 * 10 + 9 and an int
    // cannot overflow.
    if (ch < u'0' || ch > u'9' || level > 1000000) return std::nullopt;
    level = level * 10 + (ch - u'0');
  }
  return level;
}

void LoadByUrl(Machine& m, Activation& a, std::u16string url, std::u16string_view target, bool spriteTarget,
               bool loadVariables) {
  if (loadVariables) return;
  // Level names are handled before any path is resolved, because a level that does not exist yet
  // would resolve to undefined and could not be loaded into.
  if (auto level = LevelNumber(target)) {
    m.QueueLoad(*level, nullptr, std::move(url));
    return;
  }
  if (!spriteTarget) return;  // a browser window
  if (stage::MovieClip* clip = m.AsClip(m.ResolvePath(target, a))) LoadIntoClip(m, *clip, std::move(url));
}

// A root is addressed by its level number, another clip by its script object with -1 as the level.
// An empty address on such a clip unloads it at once, without the queue, and the listener is not
// passed on.
void LoadIntoClip(Machine& m, stage::MovieClip& clip, std::u16string url, Object* listener) {
  if (clip.IsRoot())
    m.QueueLoad(clip.Level(), nullptr, std::move(url), listener);
  else if (!url.empty())
    m.QueueLoad(-1, m.ClipObject(&clip), std::move(url), listener);
  else
    m.GetStage().LoadIntoClip(clip, nullptr);
}

// Runs the actions of one frame without moving the clip's playhead. The frame is a number, a
// label, or either of them after a path and a colon.
void CallFrame(Machine& m, Activation& a, const Value& frame) {
  stage::MovieClip* clip = a.target;
  Value f = frame;
  if (f.IsString()) {
    std::u16string text = f.AsString();
    // The last colon splits the text: "/menu:3" is frame 3 of the clip at "/menu". A path that
    // leads to no clip ends the call below.
    size_t colon = text.rfind(u':');
    if (colon != std::u16string::npos) {
      clip = m.AsClip(m.ResolvePath(text.substr(0, colon), a));
      f = Value(text.substr(colon + 1));
    }
  }
  if (!clip) return;
  const swf::TimelineData& t = clip->Timeline();
  size_t index = 0;
  double n = m.Num(f);
  // Just a string can be a label; another value that reads as NaN is turned away by the range
  // check.
  if (f.IsString() && std::isnan(n)) {
    auto it = t.labels.find(f.AsString());
    if (it == t.labels.end()) return;
    index = it->second;
  } else {
    // Unlike GotoNumber, a frame out of range runs nothing instead of being moved to the last one.
    // A fraction is cut off: 2.7 is frame 2, index 1.
    if (std::isnan(n) || n < 1 || n > double(t.frames.size())) return;
    index = size_t(n) - 1;
  }
  const swf::Frame& fr = t.frames[index];
  // The second bound protects against a frame whose tag range reaches past the end of the list.
  // The action blocks run in tag order with the chosen clip as their target.
  for (size_t i = fr.firstTag; i < fr.firstTag + fr.tagCount && i < t.tags.size(); ++i)
    if (t.tags[i].code == swf::tag::kDoAction)
      m.RunBlock(clip->Movie().TagBody(t.tags[i]), clip->MoviePtr(), clip);
}

// The defaults sit on the prototype, so instances inherit them until a script sets its own, and
// for..in does not list them.
void PutMouseDefaults(Object* prototype) {
  prototype->Put(u"enabled", Value(true), property_flags::DontEnum);
  prototype->Put(u"useHandCursor", Value(true), property_flags::DontEnum);
}

// The prototype is kept on the machine as well as in the class, and it is filled before the class
// is defined with it.
void InstallMovieClip(Machine& m) {
  m.clipProto = m.NewObject();
  DefineMethods(m, m.clipProto, kMethods);
  PutMouseDefaults(m.clipProto);
  DefineClass(m, u"MovieClip", nullptr, nullptr, m.clipProto);
}

}  // namespace parlo::avm1

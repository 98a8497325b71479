/*
 * Answers where display objects lie and which of them a point hits. Boxes start in the space of a
 * character, drawing, field or attached bitmap and are carried outwards through matrices, growing
 * to hold the turned corners. Point tests go the other way: the stage point is taken through an
 * inverse matrix into the object's space and checked against fills, or against the box where there
 * are none. The mouse search walks levels and children from the top down and relies on the same
 * outline test. Lengths are twips, 20 to a pixel.
 */
#include "engine/stage/geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/stage/bitmap_surface.h"
#include "engine/stage/stage.h"
#include "engine/swf/morph.h"

namespace parlo::stage {
namespace {

Bounds FromRect(const swf::Rect& r) {
  Bounds b;
  b.Add(r.xMin, r.yMin);
  b.Add(r.xMax, r.yMax);
  return b;
}

// The box of a character drawn in its own space.
Bounds CharacterBounds(const swf::Movie& movie, uint16_t id, uint16_t ratio, bool edges) {
  const swf::Character* c = movie.FindCharacter(id);
  if (!c) return {};
  if (auto* s = c->As<swf::ShapeDefinition>()) return FromRect(edges ? s->edgeBounds : s->bounds);
  if (auto* m = c->As<swf::MorphShapeDefinition>()) {
    double t = ratio / 65535.0;
    // The ratio runs from 0 (start shape) to 65535 (end shape). At 13107, t is 0.2, so an edge
    // going from 100 to 300 lies at 140.
    auto mix = [t](int32_t a, int32_t b) { return a + (b - a) * t; };
    const swf::Rect& start = edges ? m->startEdgeBounds : m->startBounds;
    const swf::Rect& end = edges ? m->endEdgeBounds : m->endBounds;
    Bounds b;
    b.Add(mix(start.xMin, end.xMin), mix(start.yMin, end.yMin));
    b.Add(mix(start.xMax, end.xMax), mix(start.yMax, end.yMax));
    return b;
  }
  if (auto* t = c->As<swf::StaticTextDefinition>()) return FromRect(t->bounds).Transformed(t->matrix);
  if (auto* e = c->As<swf::EditTextDefinition>()) return FromRect(e->bounds);
  if (auto* bm = c->As<swf::BitmapDefinition>()) {
    Bounds b;
    // An image without pixels gives an empty box, which adds nothing to a parent's bounds, instead
    // of a point at the origin.
    if (bm->width && bm->height) {
      b.Add(0, 0);
      b.Add(bm->width * 20.0, bm->height * 20.0);
    }
    return b;
  }
  if (auto* v = c->As<swf::VideoDefinition>()) {
    Bounds b;
    b.Add(0, 0);
    b.Add(v->width * 20.0, v->height * 20.0);
    return b;
  }
  if (auto* button = c->As<swf::ButtonDefinition>()) {
    Bounds b;
    for (const auto& r : button->records)
      if (r.states & swf::ButtonRecord::kUp)
        b.Add(CharacterBounds(movie, r.characterId, 0, edges).Transformed(r.matrix));
    return b;
  }
  return {};
}

// Whether a point of the character's own space is inside it: fills for shapes, the box otherwise.
bool CharacterContains(const swf::Movie& movie, uint16_t id, uint16_t ratio, double x, double y,
                       uint8_t buttonState);

bool ButtonContains(const swf::Movie& movie, const swf::ButtonDefinition& b, double x, double y,
                    uint8_t state) {
  for (const auto& r : b.records) {
    if (!(r.states & state)) continue;
    swf::Matrix inverse;
    // A record whose matrix has no inverse cannot take the point into its own space, so it is
    // passed over and the others are still tried.
    if (!r.matrix.Invert(inverse)) continue;
    double lx, ly;
    inverse.Apply(x, y, lx, ly);
    if (CharacterContains(movie, r.characterId, 0, lx, ly, 0)) return true;
  }
  return false;
}

bool CharacterContains(const swf::Movie& movie, uint16_t id, uint16_t ratio, double x, double y,
                       uint8_t buttonState) {
  const swf::Character* c = movie.FindCharacter(id);
  if (!c) return false;
  if (auto* s = c->As<swf::ShapeDefinition>())
    return FromRect(s->bounds).Contains(x, y) && ShapeContains(*s, x, y);
  if (auto* m = c->As<swf::MorphShapeDefinition>()) return ShapeContains(swf::MorphAt(*m, ratio), x, y);
  // ButtonContains passes state 0 on, so a button nested in a button is never hit, and the
  // recursion ends there.
  if (auto* b = c->As<swf::ButtonDefinition>())
    return buttonState && ButtonContains(movie, *b, x, y, buttonState);
  if (c->As<swf::SpriteDefinition>()) return false;  // sprites inside buttons: their instances are not kept
  return CharacterBounds(movie, id, ratio, false).Contains(x, y);
}

// One piece of an edge: a straight segment, for the ray cast.
void Crossing(double x0, double y0, double x1, double y1, double x, double y, bool& odd) {
  // An edge counts when exactly one of its ends has y above the ray's, so a corner where the
  // outline passes through the ray counts once, not twice. Horizontal edges leave here too, which
  // keeps the division below from dividing by zero. For an edge from (0, 0) to (10, 20) and y = 5,
  // the crossing is at 2.5: a point at x = 1 flips the parity, one at x = 3 does not.
  if ((y0 > y) == (y1 > y)) return;
  double at = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
  if (at > x) odd = !odd;
}

// What a clip's drawing methods drew: the box of its edges, lines widened by half their width.
Bounds DrawingBounds(const Drawing& drawing) {
  Bounds b;
  for (const swf::ShapeDefinition* shape : drawing.Shapes()) {
    // Drawing gives a shape at most one line style, so the first width holds for all its edges: a
    // width of 40 widens the box by 20 on each side.
    double half = shape->lines.empty() ? 0 : shape->lines[0].width / 2.0;
    for (const swf::Edge& e : shape->edges) {
      Bounds edge;
      edge.Add(e.x0, e.y0);
      edge.Add(e.x1, e.y1);
      if (e.curve) {
        // The curve's own extremes, where its slope in x or in y is zero.
        auto at = [&](double t) {
          double u = 1 - t;
          edge.Add(u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1,
                   u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1);
        };
        for (auto [a, c, z] : {std::tuple{e.x0, e.cx, e.x1}, std::tuple{e.y0, e.cy, e.y1}}) {
          // The slope is zero at t = (a - c) / (a - 2c + z). For 0, 100, 0 that is -100 / -200 =
          // 0.5, where the curve reaches 50, not the control point's 100. With d zero there is no
          // turning point, and values of t outside 0 to 1 lie off the curve, whose ends are
          // already in the box.
          double d = double(a) - 2.0 * c + z;
          if (d != 0 && (a - c) / d > 0 && (a - c) / d < 1) at((a - c) / d);
        }
      }
      b.Add({edge.xMin - half, edge.yMin - half, edge.xMax + half, edge.yMax + half});
    }
  }
  return b;
}

// Bounds of the object's own content: its character, what a clip drew, an attached bitmap.
Bounds OwnBounds(const DisplayObject& o, bool edges = false) {
  // A field's rectangle changes with its script and its text.
  if (o.Kind() == ObjectKind::EditText) return FromRect(static_cast<const EditText&>(o).field.bounds);
  if (const auto* bitmap = dynamic_cast<const BitmapObject*>(&o)) {
    const auto& surface = bitmap->surface;
    if (!surface || surface->disposed) return {};
    return {0, 0, surface->image.width * 20.0, surface->image.height * 20.0};
  }
  Bounds b = CharacterBounds(o.Movie(), o.CharacterId(), o.ratio, edges);
  if (const MovieClip* clip = o.AsClip(); clip && clip->drawing) b.Add(DrawingBounds(*clip->drawing));
  return b;
}

bool HitOwn(const DisplayObject& o, double lx, double ly) {
  if (dynamic_cast<const BitmapObject*>(&o)) return OwnBounds(o).Contains(lx, ly);
  if (o.Kind() == ObjectKind::MovieClip) {
    const MovieClip* clip = o.AsClip();
    if (!clip->drawing) return false;
    for (const swf::ShapeDefinition* shape : clip->drawing->Shapes())
      if (ShapeContains(*shape, lx, ly)) return true;
    return false;
  }
  // A button is tested by its hit-state records, whatever state it currently shows.
  uint8_t state = o.Kind() == ObjectKind::Button ? swf::ButtonRecord::kHitTest : 0;
  return CharacterContains(o.Movie(), o.CharacterId(), o.ratio, lx, ly, state);
}

bool HitOutline(const DisplayObject& o, double stageX, double stageY) {
  // This rules out everything below a hidden object too, and a hidden mask hides the children it
  // covers from the test.
  if (!o.visible) return false;
  swf::Matrix inverse;
  // Children and masks receive the stage point unchanged, since each call builds and inverts its
  // own full matrix.
  if (!ToStage(o).Invert(inverse)) return false;
  double lx, ly;
  inverse.Apply(stageX, stageY, lx, ly);
  if (HitOwn(o, lx, ly)) return true;
  const Container* c = o.AsContainer();
  if (!c || o.Kind() == ObjectKind::Button) return false;
  // Children from the top down; a child under a mask counts only where the mask is hit too.
  const auto& children = c->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const DisplayObject& child = *it->second;
    if (child.clipDepth) continue;  // masks are not hit themselves
    const DisplayObject* mask = nullptr;
    // A mask at depth 2 with clipDepth 5 covers the children at depths 3 to 5. The map is sorted
    // by depth, so the scan can stop at the child itself.
    for (const auto& [depth, m] : children) {
      if (depth >= child.depth) break;
      if (m->clipDepth && m->clipDepth >= child.depth) mask = m;
    }
    if (mask && !HitOutline(*mask, stageX, stageY)) continue;
    if (HitOutline(child, stageX, stageY)) return true;
  }
  return false;
}

DisplayObject* TargetIn(DisplayObject& o, double x, double y) {
  if (!o.visible) return nullptr;
  if (o.Kind() == ObjectKind::Button) return HitOutline(o, x, y) ? &o : nullptr;
  Container* c = o.AsContainer();
  if (!c) return nullptr;
  const auto& children = c->Children();
  // Children are asked before the clip, so a button inside a clip that wants the mouse wins over
  // that clip. Objects that take no mouse answer null, so a shape lying over a button does not
  // block it.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (DisplayObject* hit = TargetIn(*it->second, x, y)) return hit;
  MovieClip* clip = o.AsClip();
  if (clip && clip->wantsMouse && HitOutline(o, x, y)) return &o;
  return nullptr;
}

}  // namespace

void Bounds::Add(double x, double y) {
  xMin = std::min(xMin, x);
  yMin = std::min(yMin, y);
  xMax = std::max(xMax, x);
  yMax = std::max(yMax, y);
}

void Bounds::Add(const Bounds& b) {
  if (b.Empty()) return;
  Add(b.xMin, b.yMin);
  Add(b.xMax, b.yMax);
}

Bounds Bounds::Transformed(const swf::Matrix& m) const {
  Bounds out;
  if (Empty()) return out;
  // All four corners are needed, because a rotation can make any of them the extreme one.
  for (auto [x, y] : {std::pair{xMin, yMin}, {xMax, yMin}, {xMin, yMax}, {xMax, yMax}}) {
    double tx, ty;
    m.Apply(x, y, tx, ty);
    out.Add(tx, ty);
  }
  return out;
}

swf::Matrix ToStage(const DisplayObject& object) {
  swf::Matrix m = object.matrix;
  // Each parent's matrix goes on the left, so the object's own applies first and the root's last.
  for (const Container* p = object.Parent(); p; p = p->Parent()) m = p->matrix * m;
  return m;
}

Bounds LocalBounds(const DisplayObject& o, bool edges) {
  Bounds b;
  if (const auto& r = o.scrollRect) {  // what it shows, whatever it holds
    b.Add(0, 0);
    b.Add(double(r->WidthTwips()), double(r->HeightTwips()));
    return b;
  }
  b = OwnBounds(o, edges);
  // A button's box comes from the up records of its definition, so its present children are left
  // out and the box stays the same in each state.
  if (const Container* c = o.AsContainer(); c && o.Kind() != ObjectKind::Button)
    for (const auto& [depth, child] : c->Children())
      b.Add(LocalBounds(*child, edges).Transformed(child->matrix));
  return b;
}

// The way leads through the stage: out of the object's space, then back into the other one. A null
// space means the stage itself. Without an inverse there is no answer, which BoundsIn turns into
// an empty box.
std::optional<swf::Matrix> SpaceMatrix(const DisplayObject& o, const DisplayObject* space) {
  swf::Matrix toSpace = ToStage(o);
  if (space) {
    swf::Matrix inverse;
    if (!ToStage(*space).Invert(inverse)) return std::nullopt;
    toSpace = inverse * toSpace;
  }
  return toSpace;
}

Bounds BoundsIn(const DisplayObject& o, const DisplayObject* space) {
  auto toSpace = SpaceMatrix(o, space);
  return toSpace ? LocalBounds(o).Transformed(*toSpace) : Bounds{};
}

bool ShapeContains(const swf::ShapeDefinition& shape, double x, double y) {
  // Even-odd per fill style: a fill holds the point when a ray from it crosses an odd number of
  // the edges that have that fill on exactly one side. Curves are followed in short segments.
  std::map<uint32_t, bool> odd;
  for (const swf::Edge& e : shape.edges) {
    if (e.fill0 == e.fill1) continue;
    // A curve stays within the range of its ends and control point. For a straight edge, cy can
    // only widen the range, so no crossing is lost.
    double minY = std::min({double(e.y0), double(e.y1), double(e.cy)});
    double maxY = std::max({double(e.y0), double(e.y1), double(e.cy)});
    if (y < minY || y > maxY) continue;
    for (uint32_t fill : {e.fill0, e.fill1}) {
      if (fill == 0) continue;
      bool& parity = odd[fill];
      if (!e.curve) {
        Crossing(e.x0, e.y0, e.x1, e.y1, x, y, parity);
        continue;
      }
      constexpr int kSteps = 16;
      double px = e.x0, py = e.y0;
      for (int i = 1; i <= kSteps; ++i) {
        double t = double(i) / kSteps, u = 1 - t;
        double qx = u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1;
        double qy = u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1;
        Crossing(px, py, qx, qy, x, y, parity);
        // Each segment starts exactly where the last one stopped, and the final one at the edge's
        // own end, so the ray finds no gap to slip through.
        px = qx, py = qy;
      }
    }
  }
  for (const auto& [fill, inside] : odd)
    if (inside) return true;
  return false;
}

bool HitTest(const DisplayObject& object, double stageX, double stageY, bool shapeFlag) {
  if (shapeFlag) return HitOutline(object, stageX, stageY);
  // The box test does not look at visible, so a hidden object can be hit here, though not by its
  // outline.
  return BoundsIn(object, nullptr).Contains(stageX, stageY);
}

DisplayObject* MouseTarget(const Stage& stage, double stageX, double stageY) {
  const auto& levels = stage.Levels();
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    if (DisplayObject* hit = TargetIn(*it->second, stageX, stageY)) return hit;
  return nullptr;
}

}  // namespace parlo::stage

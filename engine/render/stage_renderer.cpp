/*
 * Draws the display tree into a pixel buffer, whole or just in the regions that changed. Walk
 * starts at the levels' roots; DrawObject settles masks, DrawUnmasked picks out what needs a
 * layer, DrawContent reaches children and leaves, and PaintPath hands their paths to the canvas.
 * Redraw walks once to collect and measure leaves and then again to draw, so its walks must meet
 * the same leaves in the same order. The Sink passed down says whether paint goes to pixels or a
 * mask, and which mask weights it. Masks and layers come from pools whose in-use counters act as
 * stacks.
 */
#include "engine/render/stage_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/bitmap_paint.h"
#include "engine/render/dirty_regions.h"
#include "engine/render/filter_stack.h"
#include "engine/render/gradient_paint.h"
#include "engine/stage/bitmap_surface.h"
#include "engine/stage/geometry.h"
#include "engine/swf/filters.h"
#include "engine/swf/morph.h"

namespace parlo::render {
namespace {

Matrix FromSwf(const swf::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

ColorTransform FromSwf(const swf::ColorTransform& c) {
  return {c.redMult, c.greenMult, c.blueMult, c.alphaMult, c.redAdd, c.greenAdd, c.blueAdd, c.alphaAdd};
}

// The colour transform works on the straight colour, so premultiplying has to come last.
uint32_t Colored(const swf::Rgba& color, const ColorTransform& ct) {
  return Premultiply(ct.ApplyStraight(color.Packed()));
}

// Below version 4 just the width is taken and StrokeStyle's defaults stand for the rest. From
// version 4 on, a cap or join number other than 1 and 2 means round.
StrokeStyle StrokeOf(const swf::LineStyle& line, int version) {
  StrokeStyle s;
  s.width = line.width;
  if (version < 4) return s;
  auto cap = [](uint8_t c) {
    return c == 1 ? StrokeStyle::Cap::None : c == 2 ? StrokeStyle::Cap::Square : StrokeStyle::Cap::Round;
  };
  s.startCap = cap(line.startCap);
  s.endCap = cap(line.endCap);
  s.join = line.joinStyle == 1   ? StrokeStyle::Join::Bevel
           : line.joinStyle == 2 ? StrokeStyle::Join::Miter
                                 : StrokeStyle::Join::Round;
  s.miterLimit = line.miterLimit;
  // With no scaling on either axis the width is given in pixels instead of twips: 40 twips become
  // 2. In the other cases it stays in twips, like the path.
  if (line.noHScale && line.noVScale) {
    s.scaling = StrokeStyle::Scaling::None;
    s.width = line.width / 20.0;
  } else if (line.noHScale) {
    s.scaling = StrokeStyle::Scaling::VerticalOnly;
  } else if (line.noVScale) {
    s.scaling = StrokeStyle::Scaling::HorizontalOnly;
  }
  return s;
}

// A stroke keeps only its run's open ends: a line style that does not close turns closed runs
// into open ones with caps.
Path Reopened(const Path& path) {
  // The verbs share one array of points: a move or a line takes one, a curve two and a close none,
  // so `at` has to advance by exactly that much.
  Path out;
  const auto& points = path.Points();
  size_t at = 0;
  Point start;
  for (Path::Verb v : path.Verbs()) {
    switch (v) {
      case Path::Verb::Move:
        start = points[at];
        out.MoveTo(points[at++]);
        break;
      case Path::Verb::Line:
        out.LineTo(points[at++]);
        break;
      case Path::Verb::Quad:
        out.QuadTo(points[at], points[at + 1]);
        at += 2;
        break;
      case Path::Verb::Close:
        // LinePath closes a run just where it ends at its own start, so this line has no length:
        // it replaces the close without adding a visible edge.
        out.LineTo(start);
        break;
    }
  }
  return out;
}

// Takes 0xRRGGBB and makes it opaque: 0xFF8000 gives 255, 128, 0 with alpha 255.
swf::Rgba RgbOf(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

Path Rectangle(double x0, double y0, double x1, double y1) {
  Path p;
  p.MoveTo({x0, y0});
  p.LineTo({x1, y0});
  p.LineTo({x1, y1});
  p.LineTo({x0, y1});
  p.Close();
  return p;
}

// Objects drawn into a layer of their own first: those with a blend mode, a bitmap cache, a
// scroll rectangle or filters, and clips (below the root) with a child of another blend mode than normal,
// which that child blends with.
bool NeedsLayer(const stage::DisplayObject& object) {
  if (BlendModeOf(object.blendMode) != BlendMode::Normal || object.cacheAsBitmap || object.scrollRect ||
      (object.filters && object.filters->size() > 1))
    return true;
  const stage::Container* container = object.AsContainer();
  const stage::MovieClip* clip = object.AsClip();
  // Containers that are not clips are checked too. Looking at direct children is enough, because a
  // deeper child is looked at when its own parent is drawn.
  if (!container || (clip && clip->IsRoot())) return false;
  for (const auto& [depth, child] : container->Children())
    if (BlendModeOf(child->blendMode) != BlendMode::Normal) return true;
  return false;
}

}  // namespace

// One pass over the tree, for collecting as well as for drawing. The caller sets pass_, region_
// and the canvas's clip beforehand; the walk leaves them as they are.
void StageRenderer::Walk(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target) {
  canvas_.SetMask(nullptr);
  masksInUse_ = 0;
  layersInUse_ = 0;
  // Leaves are numbered from 0 in each walk, which is how Visit finds a leaf's recorded bounds
  // again when Redraw walks once per region.
  visited_ = 0;
  width_ = target.width;
  height_ = target.height;
  // Filters are sized in stage pixels and grow with the stage's scale.
  filterScale_ = {std::fabs(view.scaleX) * 20, std::fabs(view.scaleY) * 20};
  // The tree is in twips and the view's scale takes twips to target pixels: at a scale of 0.05, 20
  // twips make one pixel and the filter scale above is 1.
  view_ = Matrix{view.scaleX, 0, 0, view.scaleY, view.offsetX, view.offsetY};
  Sink sink{&target, nullptr, nullptr};
  for (const auto& [level, root] : stage.Levels())
    if (root) DrawObject(*root, view_, {}, sink, 0);
}

// Runs after a frame's last walk, because DrawShape works on references into the outline cache
// while it draws.
void StageRenderer::FinishFrame() {
  // Forget the outlines of movies that are gone.
  std::erase_if(cache_, [](const auto& entry) { return entry.second.movie.expired(); });
  if (bitmaps_) bitmaps_->DropUnused();
}

void StageRenderer::Draw(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target) {
  canvas_.SetClip(std::nullopt);
  Walk(stage, view, target);
  FinishFrame();
}

namespace {

bool SameView(const stage::StageView& a, const stage::StageView& b) {
  return a.viewWidth == b.viewWidth && a.viewHeight == b.viewHeight && a.scaleX == b.scaleX &&
         a.scaleY == b.scaleY && a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}

}  // namespace

// A collecting walk lists the leaves and gathers the bounds of those that changed. Then either the
// whole target is drawn again, or one clipped walk is made per merged region. The whole is drawn
// when the target is not the one remembered (first call, other view, size, background or pixel
// storage) or when the collecting walk met content it cannot compare.
std::vector<IntRect> StageRenderer::Redraw(const stage::Stage& stage, const stage::StageView& view,
                                           PixelBuffer& target, uint32_t background) {
  IntRect whole{0, 0, target.width, target.height};
  bool fresh = !last_ || !SameView(last_->view, view) || last_->width != target.width ||
               last_->height != target.height || last_->background != background ||
               last_->pixels != target.pixels.data();
  // The last frame's leaves become the ones to compare with. This has to come before the
  // collecting walk, which fills drawn_ anew.
  before_.swap(drawn_);
  drawn_.clear();
  changed_.clear();
  canvas_.SetClip(std::nullopt);
  pass_ = Pass::Collect;
  untracked_ = false;
  // This walk leaves the target's pixels alone: PaintPath either measures a path or returns before
  // it reaches the canvas's drawing calls.
  Walk(stage, view, target);
  pass_ = Pass::Draw;
  fresh = fresh || untracked_;
  // Leaves are compared by position, so the tail of a longer old list has no partner and its old
  // places must be cleared. With five leaves before and three now, these are entries 3 and 4.
  for (size_t i = drawn_.size(); i < before_.size(); ++i) changed_.push_back(before_[i].bounds);
  if (fresh) {
    // Everything, unclipped: layers have their own coordinates.
    target.Fill(background);
    Walk(stage, view, target);
    last_ = Target{view, target.width, target.height, background, target.pixels.data()};
    FinishFrame();
    return {whole};
  }
  std::vector<IntRect> regions = MergeRegions(changed_, whole);
  for (const IntRect& r : regions) {
    // The region is cleared first, then the leaves that touch it are drawn again under the clip. A
    // region that overlaps an earlier one therefore still comes out right.
    for (int32_t y = r.top; y < r.bottom; ++y) std::fill_n(target.Row(y) + r.left, r.Width(), background);
    canvas_.SetClip(r);
    region_ = &r;
    Walk(stage, view, target);
  }
  // region_ points into the local `regions`, so it must not outlive it; a stale region would also
  // make later walks skip leaves.
  region_ = nullptr;
  canvas_.SetClip(std::nullopt);
  last_ = Target{view, target.width, target.height, background, target.pixels.data()};
  FinishFrame();
  return regions;
}

// Tells DrawContent whether to draw the leaf now. While collecting, the leaf is recorded and the
// answer is false. While drawing, the answer is true for a whole frame; for a region it depends on
// whether the bounds recorded at this leaf's position touch the region.
bool StageRenderer::Visit(const stage::DisplayObject& object, const swf::Character& c, const Matrix& m,
                          const ColorTransform& ct, const Sink& sink) {
  if (pass_ == Pass::Draw) {
    if (!region_) return true;
    // Skipped leaves are counted too; otherwise the following ones would be tested against the
    // bounds of another leaf.
    size_t i = visited_++;
    return i < drawn_.size() && !drawn_[i].bounds.Intersect(*region_).Empty();
  }
  Drawn d{&object,
          &c,
          m,
          ct,
          object.ratio,
          sink.weight,
          sink.mask != nullptr,
          object.Kind() == stage::ObjectKind::EditText,
          {}};
  // The partner is whatever stood at this position last frame. If leaves A, B, C become A, X, B,
  // C, then X is compared with B, B with C, and the last C has no partner: one insertion marks the
  // leaves after it as changed, which costs drawing but loses nothing.
  size_t i = drawn_.size();
  if (i < before_.size() && before_[i].Same(d)) {
    d.bounds = before_[i].bounds;
  } else {
    // While measured_ holds a value, PaintPath adds a path's bounds to it instead of drawing, so
    // DrawLeaf can run its usual course. It must be reset afterwards, or later paths would be
    // measured too.
    measured_ = IntRect{};
    DrawLeaf(object, c, m, ct, sink);
    d.bounds = *measured_;
    measured_.reset();
    changed_.push_back(d.bounds);
    // The old place needs clearing and the new one painting: a shape moved from x 10..20 to 30..40
    // reports both.
    if (i < before_.size()) changed_.push_back(before_[i].bounds);
  }
  drawn_.push_back(d);
  return false;
}

// The object's matrix to the view: its parents' matrices up to its level's root, then the view's.
Matrix StageRenderer::WorldMatrix(const stage::DisplayObject& object) const {
  Matrix m = FromSwf(object.matrix);
  for (const stage::DisplayObject* p = object.Parent(); p; p = p->Parent()) m = m.Then(FromSwf(p->matrix));
  return m.Then(view_);
}

// Draws one object outside a stage walk. `m` and `ct` are taken as complete: the object's own
// matrix, visibility and mask are not consulted. It resets the pool counters, view_ and the clip,
// so it must not be called from within a walk.
void StageRenderer::DrawInto(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                             PixelBuffer& target, std::optional<IntRect> clip) {
  canvas_.SetClip(clip);
  canvas_.SetMask(nullptr);
  masksInUse_ = 0;
  layersInUse_ = 0;
  // `m` takes twips to target pixels, so the length of each axis times 20 is the number of target
  // pixels per stage pixel, whatever the rotation.
  filterScale_ = {std::hypot(m.a, m.b) * 20, std::hypot(m.c, m.d) * 20};
  view_ = Matrix{};
  DrawUnmasked(object, m, ct, Sink{&target, nullptr, nullptr}, 0);
  canvas_.SetClip(std::nullopt);
}

void StageRenderer::DrawObject(const stage::DisplayObject& object, const Matrix& parent,
                               const ColorTransform& parentColor, const Sink& sink, int nesting) {
  // A mask is drawn whether or not it is visible; it shows nothing itself.
  if ((!object.visible && !sink.mask) || nesting > stage::kMaxNesting) return;
  // A script's mask is drawn only as the mask of what it shows. A timeline mask takes no script
  // mask: such a pairing has no effect at either end.
  if (object.masking && !object.masking->clipDepth && !sink.mask) return;
  Matrix m = FromSwf(object.matrix).Then(parent);
  ColorTransform ct = FromSwf(object.colorTransform).Then(parentColor);
  // The pairing must hold from both ends: the mask has to point back at this object. While a mask
  // is being built there are no pixels in the sink, so script masks inside it are passed over.
  if (object.mask && !object.clipDepth && sink.pixels && object.mask->masking == &object) {
    // The mask where it stands in the tree, weighted by the masks already in force.
    MaskLayer& layer = MaskAt(masksInUse_++, sink.pixels->width, sink.pixels->height);
    const stage::DisplayObject& mask = *object.mask;
    Matrix maskParent = mask.Parent() ? WorldMatrix(*mask.Parent()) : view_;
    DrawObject(mask, maskParent, {}, Sink{nullptr, &layer, sink.weight}, nesting + 1);
    Sink inner = sink;
    // The new mask was itself drawn through sink.weight, so it replaces that weight here and the
    // two need not be combined again.
    inner.weight = &layer;
    DrawUnmasked(object, m, ct, inner, nesting);
    --masksInUse_;
    return;
  }
  DrawUnmasked(object, m, ct, sink, nesting);
}

void StageRenderer::DrawUnmasked(const stage::DisplayObject& object, const Matrix& m,
                                 const ColorTransform& ct, const Sink& sink, int nesting) {
  // A sink that builds a mask has no pixels to filter or blend, so its objects go straight to
  // DrawContent whatever their blend mode.
  if (sink.pixels && NeedsLayer(object)) {
    // What a layer holds is filtered and blended as one: nothing tells which part of it changed.
    if (pass_ == Pass::Collect)
      untracked_ = true;
    else
      DrawLayered(object, m, ct, sink, nesting);
    return;
  }
  DrawContent(object, m, ct, sink, nesting);
}

void StageRenderer::DrawContent(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                                const Sink& sink, int nesting) {
  if (const stage::Container* container = object.AsContainer()) {
    // The clip's own drawing lies beneath its children. Its outlines are built afresh instead of
    // being cached, and they bypass Visit, so painting them in a collecting walk marks the frame
    // as untracked.
    if (const stage::MovieClip* clip = object.AsClip(); clip && clip->drawing)
      for (const swf::ShapeDefinition* shape : clip->drawing->Shapes())
        DrawShape(*shape, BuildShapePaths(*shape), object.MoviePtr(), m, ct, sink, clip->drawing.get());
    DrawChildren(*container, m, ct, sink, nesting);
    return;
  }
  // A script's attached bitmap (a timeline's bitmap character is another kind of Bitmap object).
  if (const auto* bitmap = dynamic_cast<const stage::BitmapObject*>(&object)) {
    DrawBitmap(*bitmap, m, ct, sink);
    return;
  }
  if (object.Kind() == stage::ObjectKind::EditText) {
    DrawEditText(static_cast<const stage::EditText&>(object), m, ct, sink);
    return;
  }
  const swf::Character* c = object.Character();
  if (c && Visit(object, *c, m, ct, sink)) DrawLeaf(object, *c, m, ct, sink);
}

void StageRenderer::DrawLeaf(const stage::DisplayObject& object, const swf::Character& character,
                             const Matrix& m, const ColorTransform& ct, const Sink& sink) {
  const swf::Character* c = &character;
  const std::shared_ptr<const swf::Movie>& movie = object.MoviePtr();
  if (auto* shape = c->As<swf::ShapeDefinition>()) {
    // Glyph 0 in the cache key stands for a whole shape; DrawGlyph passes its index plus one.
    DrawShape(*shape, Outlines(object, object.CharacterId(), 0, *shape), movie, m, ct, sink);
  } else if (auto* morph = c->As<swf::MorphShapeDefinition>()) {
    // A morph's outline depends on the object's ratio, which the cache key does not hold, so it is
    // built for each draw.
    swf::ShapeDefinition at = swf::MorphAt(*morph, object.ratio);
    DrawShape(at, BuildShapePaths(at), movie, m, ct, sink);
  } else if (auto* text = c->As<swf::StaticTextDefinition>()) {
    DrawStaticText(object, *text, m, ct, sink);
  }
}

// Draws the object into a layer just large enough for its device bounds and its filters' reach,
// then filters, colours and blends that layer onto the sink as one picture. It returns early,
// before a layer is taken from the pool, when nothing could show.
void StageRenderer::DrawLayered(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                                const Sink& sink, int nesting) {
  BlendMode mode = BlendModeOf(object.blendMode);
  // These two work on the layer of an ancestor whose own mode is layer; without one they do nothing.
  if ((mode == BlendMode::Alpha || mode == BlendMode::Erase) && !sink.group) return;
  std::vector<swf::Filter> filters;
  if (object.filters) filters = swf::ReadFilters(*object.filters);
  // A cached or scrolled object is drawn at whole pixels, as a bitmap is placed.
  Matrix at = m;
  if (object.cacheAsBitmap || object.scrollRect) at.tx = std::round(at.tx), at.ty = std::round(at.ty);
  stage::Bounds local = stage::LocalBounds(object);
  if (local.Empty()) return;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Point corner : {Point{local.xMin, local.yMin}, Point{local.xMax, local.yMin},
                       Point{local.xMin, local.yMax}, Point{local.xMax, local.yMax}}) {
    Point p = at.Apply(corner);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // One infinite value makes the whole sum infinite or NaN, so a single test covers the four sides
  // before they become integers.
  if (!std::isfinite(x0 + y0 + x1 + y1)) return;
  FilterReach reach = ReachOf(filters, filterScale_);
  const PixelBuffer& target = *sink.pixels;
  // What lies beyond the target's edge by more than the filters reach cannot show; past a few
  // hundred pixels its blurred share is too thin to see.
  constexpr int32_t kMostBeyond = 256;
  // The sides are swapped on purpose: what lies left of the target shows in it by reaching right.
  // A right reach of 10 puts the left limit at -10, one of 400 at -256.
  IntRect limit{-std::min(reach.right, kMostBeyond), -std::min(reach.bottom, kMostBeyond),
                target.width + std::min(reach.left, kMostBeyond),
                target.height + std::min(reach.top, kMostBeyond)};
  // Converting a double outside int32_t's range is undefined. The clamp prevents that and leaves
  // room to add the reach afterwards.
  auto whole = [](double v) { return int32_t(std::clamp(v, -1e6, 1e6)); };
  // One spare pixel on each side besides the reach: a left side at 10.4 with a reach of 5 starts
  // the area at 10 - 1 - 5 = 4.
  IntRect area{whole(std::floor(x0)) - 1 - reach.left, whole(std::floor(y0)) - 1 - reach.top,
               whole(std::ceil(x1)) + 1 + reach.right, whole(std::ceil(y1)) + 1 + reach.bottom};
  area = area.Intersect(limit);
  if (area.Empty()) return;
  while (layers_.size() <= layersInUse_) layers_.push_back(std::make_unique<Layer>());
  // Nested layers may make the pool grow while this reference is in use; it stays valid because
  // the pool holds pointers.
  Layer& layer = *layers_[layersInUse_++];
  layer.Reset(area);
  // The layer's first pixel is the area's top left corner: with area.left at -6, device x 0 falls
  // on layer x 6.
  Matrix toLayer = at.Then(Matrix::Translate(-area.left, -area.top));
  Matrix content = toLayer;
  // The content is shifted so that the scroll rectangle's corner lands on the object's origin:
  // with xMin at 200, content at x 200 moves to 0. The clipping below uses toLayer, without this
  // shift, so the window stays in place while the content moves under it.
  if (const auto& r = object.scrollRect) content = Matrix::Translate(-r->xMin, -r->yMin).Then(toLayer);
  // The content is drawn without colour transform or mask weight, because both are applied once to
  // the finished layer; applying them here as well would count them twice. The group flag, copied
  // down through plain containers, lets descendants use the alpha and erase modes.
  DrawContent(object, content, {}, Sink{&layer.pixels, nullptr, nullptr, mode == BlendMode::Layer}, nesting);
  if (object.scrollRect) ClipToBounds(layer, local, toLayer);
  ApplyFilters(filters, filterScale_, layer.pixels);
  // Coming after the filters, the colour transform also affects what they added, such as a shadow.
  TransformLayer(layer, ct);
  BlendLayer(*sink.pixels, layer, mode, sink.weight);
  --layersInUse_;
}

void StageRenderer::ClipToBounds(Layer& layer, const stage::Bounds& bounds, const Matrix& toLayer) {
  // Borrows the next free slot without raising the counter, as the mask is done with when this
  // method returns. It has the layer's size, so one index serves both pixel arrays below.
  MaskLayer& clip = MaskAt(masksInUse_, layer.pixels.width, layer.pixels.height);
  // The mask set for the content's last path would otherwise weight the rectangle too.
  canvas_.SetMask(nullptr);
  canvas_.Fill(clip, Rectangle(bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax), toLayer,
               FillRule::NonZero);
  for (size_t i = 0; i < clip.pixels.size(); ++i)
    layer.pixels.pixels[i] = Scaled(layer.pixels.pixels[i], clip.pixels[i]);
}

// Gives the pool's mask for a nesting level, emptied for new drawing. References handed out
// earlier stay valid when the pool grows, since it holds pointers.
MaskLayer& StageRenderer::MaskAt(size_t level, int32_t width, int32_t height) {
  while (masks_.size() <= level) masks_.push_back(std::make_unique<MaskLayer>());
  MaskLayer& mask = *masks_[level];
  // The reference still matters here: as a sink's weight it becomes part of the leaf's record that
  // Visit compares between frames.
  if (pass_ == Pass::Collect) return mask;  // nothing is drawn into it
  if (region_ && mask.width == width && mask.height == height) {
    // Drawing is clipped to the region: only its pixels of the mask are read.
    for (int32_t y = region_->top; y < region_->bottom; ++y)
      std::fill_n(mask.Row(y) + region_->left, region_->Width(), uint8_t(0));
  } else {
    mask.Resize(width, height);
  }
  return mask;
}

void StageRenderer::DrawChildren(const stage::Container& container, const Matrix& m, const ColorTransform& ct,
                                 const Sink& sink, int nesting) {
  struct Clip {
    int32_t lastDepth;
    const MaskLayer* layer;
  };
  // Masks in force, innermost last. A mask whose clipDepth is 5, placed at depth 3, covers the
  // children at depths 4 and 5; the child at depth 6 removes it first.
  std::vector<Clip> clips;
  size_t masksBefore = masksInUse_;
  for (const auto& [depth, child] : container.Children()) {
    while (!clips.empty() && depth > clips.back().lastDepth) clips.pop_back();
    Sink inner = sink;
    // The top mask is enough, because it was drawn through the one below it.
    if (!clips.empty()) inner.weight = clips.back().layer;
    if (child->clipDepth) {
      // Masks inside what builds a mask are left out, as the player does.
      if (!sink.pixels) continue;
      MaskLayer& layer = MaskAt(masksInUse_++, sink.pixels->width, sink.pixels->height);
      DrawObject(*child, m, ct, Sink{nullptr, &layer, inner.weight}, nesting + 1);
      clips.push_back({child->clipDepth, &layer});
      continue;
    }
    DrawObject(*child, m, ct, inner, nesting + 1);
  }
  // The slots are given back together after the last child, so masks of neighbouring children do
  // not share one.
  masksInUse_ = masksBefore;
}

// Bitmaps do not pass through Visit, so one that paints during a collecting walk leads to a redraw
// of the whole target.
void StageRenderer::DrawBitmap(const stage::BitmapObject& bitmap, const Matrix& m, const ColorTransform& ct,
                               const Sink& sink) {
  if (!bitmap.surface || bitmap.surface->disposed || bitmap.surface->image.pixels.empty()) return;
  const PixelBuffer& image = bitmap.surface->image;
  // The area is in twips, the image in pixels: an image 100 pixels wide covers 2000 twips, and the
  // paint's scale of 20 lines its pixels up with that.
  Path area = Rectangle(0, 0, image.width * 20.0, image.height * 20.0);
  BitmapPaint paint(image, Matrix::Scale(20, 20).Then(m), BitmapPaint::Wrap::Clip,
                    bitmap.smoothing ? BitmapPaint::Filter::Smooth : BitmapPaint::Filter::Nearest, ct);
  FillPath(area, m, FillRule::NonZero, paint, sink);
}

// `shape` is read just when the key is not in the cache, so callers must pass the same shape for
// the same movie, id and glyph.
const ShapePaths& StageRenderer::Outlines(const stage::DisplayObject& object, uint16_t id, uint32_t glyph,
                                          const swf::ShapeDefinition& shape) {
  CacheKey key{&object.Movie(), id, glyph};
  auto it = cache_.find(key);
  // A movie freed and another made at its address must not find the old outlines.
  if (it != cache_.end() && it->second.movie.expired()) {
    cache_.erase(it);
    it = cache_.end();
  }
  if (it == cache_.end())
    it = cache_.emplace(key, CacheEntry{object.MoviePtr(), BuildShapePaths(shape)}).first;
  return it->second.paths;
}

// Makes the paint for one fill style. `m` takes the shape's twips to device pixels; the style's
// own matrix is applied before it.
std::unique_ptr<Paint> StageRenderer::FillPaint(const swf::FillStyle& style, const MoviePtr& movie,
                                                const Matrix& m, const ColorTransform& ct,
                                                const stage::Drawing* drawing) {
  using T = swf::FillStyle;
  switch (style.type) {
    case T::kLinearGradient:
    case T::kRadialGradient:
    case T::kFocalGradient: {
      Gradient g;
      g.kind = style.type == T::kLinearGradient   ? Gradient::Kind::Linear
               : style.type == T::kRadialGradient ? Gradient::Kind::Radial
                                                  : Gradient::Kind::Focal;
      g.spread = style.spreadMode == 1   ? Gradient::Spread::Reflect
                 : style.spreadMode == 2 ? Gradient::Spread::Repeat
                                         : Gradient::Spread::Pad;
      g.interpolation =
          style.interpolationMode == 1 ? Gradient::Interpolation::LinearRgb : Gradient::Interpolation::Rgb;
      g.focal = style.focalPoint;
      std::vector<GradientStop> stops;
      for (const swf::GradientStop& s : style.stops) stops.push_back({s.ratio, s.color.Packed()});
      Matrix toDevice = Matrix::Scale(16384, 16384).Then(FromSwf(style.matrix)).Then(m);
      return std::make_unique<GradientPaint>(g, stops, toDevice, ct);
    }
    case T::kRepeatingBitmap:
    case T::kClippedBitmap:
    case T::kRepeatingHardBitmap:
    case T::kClippedHardBitmap: {
      // Bitmap ids in a script's drawing belong to that drawing, those in a movie's shape to the
      // movie, so `drawing` decides where the id is looked up.
      const PixelBuffer* image = drawing    ? drawing->BitmapImage(style.bitmapId)
                                 : bitmaps_ ? bitmaps_->Find(movie, style.bitmapId)
                                            : nullptr;
      // A drawing's disposed bitmap shows nothing; a movie's bitmap that is missing shows grey.
      if (!image)
        return std::make_unique<SolidPaint>(drawing ? 0 : ct.ApplyPremultiplied(kMissingBitmapColor));
      bool repeat = style.type == T::kRepeatingBitmap || style.type == T::kRepeatingHardBitmap;
      bool smooth = style.type == T::kRepeatingBitmap || style.type == T::kClippedBitmap;
      return std::make_unique<BitmapPaint>(
          *image, FromSwf(style.matrix).Then(m), repeat ? BitmapPaint::Wrap::Repeat : BitmapPaint::Wrap::Clip,
          smooth ? BitmapPaint::Filter::Smooth : BitmapPaint::Filter::Nearest, ct);
    }
    default:
      return std::make_unique<SolidPaint>(Colored(style.color, ct));
  }
}

void StageRenderer::FillPath(const Path& path, const Matrix& m, FillRule rule, const Paint& paint,
                             const Sink& sink) {
  PaintPath(path, m, nullptr, rule, paint, sink);
}

void StageRenderer::StrokePath(const Path& path, const Matrix& m, const StrokeStyle& style,
                               const Paint& paint, const Sink& sink) {
  PaintPath(path, m, &style, FillRule::NonZero, paint, sink);
}

// Fills and strokes end here; a null `style` means a fill.
void StageRenderer::PaintPath(const Path& path, const Matrix& m, const StrokeStyle* style, FillRule rule,
                              const Paint& paint, const Sink& sink) {
  // This test must come before the one for the collecting pass: leaves are measured during that
  // pass, and in the other order each would mark the frame as untracked. The mask is cleared so
  // that the bounds are those of the path itself.
  if (measured_) {
    canvas_.SetMask(nullptr);
    measured_ = Union(*measured_, canvas_.Bounds(width_, height_, path, m, style));
    return;
  }
  if (pass_ == Pass::Collect) {
    // Drawn outside the objects compared from frame to frame: nothing tells what changed.
    untracked_ = true;
    return;
  }
  // Set for each path, since the canvas still holds the mask of the path before, which may belong
  // to another object.
  canvas_.SetMask(sink.weight);
  if (style && sink.mask)
    canvas_.Stroke(*sink.mask, path, m, *style);
  else if (style)
    canvas_.Stroke(*sink.pixels, path, m, *style, paint);
  else if (sink.mask)
    canvas_.Fill(*sink.mask, path, m, rule);
  else
    canvas_.Fill(*sink.pixels, path, m, rule, paint);
}

void StageRenderer::DrawShape(const swf::ShapeDefinition& shape, const ShapePaths& paths,
                              const MoviePtr& movie, const Matrix& m, const ColorTransform& ct,
                              const Sink& sink, const stage::Drawing* drawing) {
  // Neither a mask nor measuring needs the paints.
  bool plain = sink.mask || measured_;
  for (const StyledPath& fill : paths.fills) {
    if (plain) {
      FillPath(fill.path, m, FillRule::EvenOdd, SolidPaint(0), sink);
      continue;
    }
    // The index is in range: BuildShapePaths drops style numbers beyond the shape's list and makes
    // the others 0-based.
    std::unique_ptr<Paint> paint = FillPaint(shape.fills[fill.style], movie, m, ct, drawing);
    FillPath(fill.path, m, FillRule::EvenOdd, *paint, sink);
  }
  for (const StyledPath& line : paths.lines) {
    const swf::LineStyle& style = shape.lines[line.style];
    StrokeStyle stroke = StrokeOf(style, shape.version);
    const Path& path = style.noClose ? Reopened(line.path) : line.path;
    if (plain) {
      StrokePath(path, m, stroke, SolidPaint(0), sink);
      continue;
    }
    // A line style may carry a whole fill style, such as a gradient; otherwise its plain colour is
    // used.
    std::unique_ptr<Paint> paint = style.hasFill ? FillPaint(style.fill, movie, m, ct, drawing)
                                                 : std::make_unique<SolidPaint>(Colored(style.color, ct));
    StrokePath(path, m, stroke, *paint, sink);
  }
}

void StageRenderer::DrawGlyph(const stage::DisplayObject& object, uint16_t fontId,
                              const swf::FontDefinition& font, uint32_t glyph, const Matrix& m,
                              uint32_t premultiplied, const Sink& sink) {
  // The index comes from a text record or a font lookup; one past the font's glyphs draws nothing.
  if (glyph >= font.glyphs.size()) return;
  const ShapePaths& paths = Outlines(object, fontId, glyph + 1, font.glyphs[glyph]);
  SolidPaint paint(premultiplied);
  // Each outline takes the text's colour, whatever fill style the glyph's shape names.
  for (const StyledPath& fill : paths.fills) FillPath(fill.path, m, FillRule::NonZero, paint, sink);
}

void StageRenderer::DrawStaticText(const stage::DisplayObject& object, const swf::StaticTextDefinition& text,
                                   const Matrix& m, const ColorTransform& ct, const Sink& sink) {
  Matrix toDevice = FromSwf(text.matrix).Then(m);
  // These values carry over from record to record: a record changes just the ones it states, and
  // one without an x offset goes on where the last glyph's advance ended.
  const swf::FontDefinition* font = nullptr;
  uint16_t fontId = 0;
  uint32_t color = 0;
  double x = 0, y = 0, height = 0;
  for (const swf::TextRecord& r : text.records) {
    if (r.fontId) {
      fontId = *r.fontId;
      const swf::Character* c = object.Movie().FindCharacter(fontId);
      // An unknown font id, or one of another kind of character, leaves no font: the glyphs are
      // not drawn, but their advances still move x, so later records keep their place.
      font = c ? c->As<swf::FontDefinition>() : nullptr;
    }
    if (r.color) color = Colored(*r.color, ct);
    if (r.xOffset) x = *r.xOffset;
    if (r.yOffset) y = *r.yOffset;
    if (r.height) height = *r.height;
    for (const swf::GlyphEntry& g : r.glyphs) {
      if (font) {
        // Glyph outlines are in em units: a height of 240 on an em square of 1024 scales them by
        // about 0.234.
        double s = height / text::EmSquareOf(*font);
        DrawGlyph(object, fontId, *font, g.index,
                  Matrix::Scale(s, s).Then(Matrix::Translate(x, y)).Then(toDevice), color, sink);
      }
      x += g.advance;
    }
  }
}

// Draws background, border, then the visible lines with their caret. The layout is in pixels and
// the field's bounds are in twips, hence the factor kTwips throughout.
void StageRenderer::DrawEditText(const stage::EditText& edit, const Matrix& placed, const ColorTransform& ct,
                                 const Sink& sink) {
  const text::Field& field = edit.field;
  // Device text does not turn: a field in device fonts keeps its scale and place, not its rotation.
  Matrix m = placed;
  // The lengths of the two axes keep the scale but drop rotation, skew and mirroring.
  if (!field.embedFonts)
    m = {std::hypot(placed.a, placed.b), 0, 0, std::hypot(placed.c, placed.d), placed.tx, placed.ty};
  const swf::Rect& b = field.bounds;
  // An upright field's box sits on whole pixels, its border through the middle of the pixels
  // at its edges, as the original drew them; a turned one is drawn as it falls.
  Path box = Rectangle(b.xMin, b.yMin, b.xMax, b.yMax), edge = box;
  Matrix boxMatrix = m;
  if (m.b == 0 && m.c == 0) {
    // A negative scale swaps the corners, so the smaller and larger values are sorted out before
    // rounding.
    Point p0 = m.Apply({double(b.xMin), double(b.yMin)}), p1 = m.Apply({double(b.xMax), double(b.yMax)});
    double x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
    double y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
    box = Rectangle(x0, y0, x1, y1);
    // A box from 10.3 to 50.6 is filled from 10 to 51, and its border runs at 10.5 and 51.5, the
    // middles of pixels 10 and 51.
    edge = Rectangle(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5);
    // The box is in device pixels by now, so it must not go through `m` again.
    boxMatrix = Matrix{};
  }
  // Left out of a mask, where it would make the whole box count.
  if (field.background && !sink.mask) {
    SolidPaint paint(Colored(RgbOf(field.backgroundColor), ct));
    FillPath(box, boxMatrix, FillRule::NonZero, paint, sink);
  }
  if (field.border) {
    StrokeStyle hairline;
    hairline.width = 0;
    StrokePath(edge, boxMatrix, hairline, SolidPaint(Colored(RgbOf(field.borderColor), ct)), sink);
  }
  const swf::Movie& movie = edit.Movie();
  text::Layout layout = field.LayOut(&movie);
  text::MovieFontResolver fonts(&movie, field.embedFonts);
  constexpr double kTwips = 20;
  // scroll counts lines from 1: 0 and 1 both give the first line, 3 gives index 2. Past the last
  // line the loop below does not run.
  size_t first = size_t(std::max(field.scroll, 1) - 1);
  double scrollTop = first < layout.lines.size() ? layout.lines[first].top : 0;
  double visible = field.HeightPx() - 2 * text::kGutter;
  const std::u16string& s = field.Text();
  for (size_t k = first; k < layout.lines.size(); ++k) {
    const text::Line& line = layout.lines[k];
    // Lines below the field are not drawn; the first one always is.
    if (k > first && line.top - scrollTop + line.ascent + line.descent > visible + 0.5) break;
    // Measured from the top of the first visible line: with line.top and scrollTop both 28 and an
    // ascent of 11, the baseline lies 11 pixels below the gutter.
    double baseline = b.yMin + (text::kGutter + line.top - scrollTop + line.ascent) * kTwips;
    for (const text::PlacedChar& pc : line.chars) {
      char16_t ch = field.password ? u'*' : s[pc.index];
      // The test comes after the password's star is put in, so a blank in a password shows as a
      // star as well.
      if (ch == u' ' || ch == u'\r' || ch == u'\t') continue;
      const text::TextFormat& f = field.content.FormatAt(pc.index, field.newFormat);
      double x = b.xMin + (text::kGutter + line.left + pc.x - field.hscroll) * kTwips;
      uint32_t color = Colored(RgbOf(f.color.value_or(0)), ct);
      double size = f.size.value_or(12) * kTwips;
      bool bold = f.bold.value_or(false), italic = f.italic.value_or(false);
      std::u16string_view name = f.font ? std::u16string_view(*f.font) : std::u16string_view();
      // Without an embedded font of this name and style, the device glyphs in the next branch are
      // tried.
      if (const text::EmbeddedFontMetrics* font =
              field.embedFonts ? fonts.Embedded(name, bold, italic) : nullptr) {
        auto glyph = font->Glyph(ch);
        // A character the embedded font lacks is left out; it is not borrowed from a device font.
        if (!glyph) continue;
        double scale = size / text::EmSquareOf(font->Definition());
        DrawGlyph(edit, font->Id(), font->Definition(), *glyph,
                  Matrix::Scale(scale, scale).Then(Matrix::Translate(x, baseline)).Then(m), color, sink);
      } else if (const Path* outline =
                     deviceGlyphs_ ? deviceGlyphs_->Glyph(text::DeviceFamilyOf(name), bold, italic, ch)
                                   : nullptr) {
        double scale = size / DeviceGlyphs::kEm;
        Matrix at = Matrix::Scale(scale, scale).Then(Matrix::Translate(x, baseline)).Then(m);
        SolidPaint paint(color);
        FillPath(*outline, at, FillRule::NonZero, paint, sink);
      }
    }
    // The caret of the focused input field: a line as high as its line, before the character it
    // stands at (after the line's last one at its end).
    bool caretHere = edit.caret >= line.begin && (edit.caret < line.end || k + 1 == layout.lines.size());
    if (edit.focused && field.input && caretHere && !sink.mask) {
      // A caret after the last character matches none of them and stays at the line's width: with
      // characters 0 to 4, a caret at 5 stands behind the fifth.
      double cx = line.width;
      for (const text::PlacedChar& pc : line.chars)
        if (pc.index == edit.caret) cx = pc.x;
      double x = b.xMin + (text::kGutter + line.left + cx - field.hscroll) * kTwips;
      double top = b.yMin + (text::kGutter + line.top - scrollTop) * kTwips;
      const text::TextFormat& f = field.content.FormatAt(edit.caret, field.newFormat);
      SolidPaint paint(Colored(RgbOf(f.color.value_or(0)), ct));
      // kTwips wide, so the caret is one stage pixel across and grows with the field's scale.
      FillPath(Rectangle(x, top, x + kTwips, top + (line.ascent + line.descent) * kTwips), m,
               FillRule::NonZero, paint, sink);
    }
  }
}

}  // namespace parlo::render

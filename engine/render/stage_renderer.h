// The renderer of the stage: walks the display tree and draws shapes, morph shapes, texts and
// the current state of buttons with their matrices and colour transforms, clip layers and script
// masks as masks, what clips' drawing methods drew (under their children) and attached bitmaps.
// Outlines made from a movie's characters are kept per movie and character.
//
// Objects with a blend mode, filters, a bitmap cache or a scroll rectangle are drawn into a layer
// of their own, which is clipped, filtered, coloured by the object's colour transform and blended
// onto what lies beneath;
// otherwise _alpha applies to each shape of a clip on its own, as the player does. Not drawn:
// opaque backgrounds and video.
// Edit texts are drawn as their field lays them out, in their embedded fonts or in the device
// fonts `DeviceGlyphs` gives. Bitmap fills without a decoded image are flat grey.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/bitmap_source.h"
#include "engine/render/canvas.h"
#include "engine/render/color.h"
#include "engine/render/compositor.h"
#include "engine/render/decoded_bitmaps.h"
#include "engine/render/device_glyphs.h"
#include "engine/render/filter_planes.h"
#include "engine/render/layer.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_paths.h"
#include "engine/stage/geometry.h"

namespace parlo::stage {
class BitmapObject;
class Drawing;
}  // namespace parlo::stage

namespace parlo::render {

class StageRenderer final : public Renderer {
 public:
  // Bitmaps come from `bitmaps`; null draws every bitmap fill as missing.
  // Device fonts come from `deviceGlyphs`; null leaves device-font text undrawn.
  explicit StageRenderer(std::unique_ptr<BitmapSource> bitmaps = std::make_unique<DecodedBitmaps>(),
                         std::unique_ptr<DeviceGlyphs> deviceGlyphs = SystemDeviceGlyphs())
      : bitmaps_(std::move(bitmaps)), deviceGlyphs_(std::move(deviceGlyphs)) {}
  void Draw(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target) override;
  // Only what changed since the last Redraw: each object drawn (in the order of the walk) with
  // what decides its pixels, compared with the one drawn at the same place the frame before; where
  // they differ, both their bounds are drawn again, clipped. Everything is drawn the first time,
  // when the view, the target or the background changed, and when anything was drawn outside
  // those objects: a layer's content, a clip's drawing, an attached bitmap (whose pixels scripts
  // change). Edit texts count as changed in every frame.
  std::vector<IntRect> Redraw(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target,
                              uint32_t background) override;

  // `object` and what it holds, without its own matrix, colour transform and mask, drawn over
  // `target` through `m` (from the object's twips) and `ct`, within `clip` when given (the way a
  // script draws a clip into a bitmap).
  void DrawInto(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                PixelBuffer& target, std::optional<IntRect> clip);

  // Outlines kept for characters of movies still alive (for tests and the benchmark).
  size_t CachedOutlines() const { return cache_.size(); }

 private:
  using MoviePtr = std::shared_ptr<const swf::Movie>;
  // Where drawing goes: colours into the pixels, or coverage into a mask being built; `weight`
  // masks either.
  struct Sink {
    PixelBuffer* pixels = nullptr;
    MaskLayer* mask = nullptr;
    const MaskLayer* weight = nullptr;
    bool group = false;  // `pixels` is the layer of an object whose blend mode is layer
  };
  struct CacheKey {
    const swf::Movie* movie;
    uint16_t id;     // the character, or the font of a glyph
    uint32_t glyph;  // 0 for a character, glyph index + 1 for a font's glyph
    auto operator<=>(const CacheKey&) const = default;
  };
  struct CacheEntry {
    std::weak_ptr<const swf::Movie> movie;
    ShapePaths paths;
  };

  // One drawn object and what decides its pixels.
  struct Drawn {
    const stage::DisplayObject* object = nullptr;
    const swf::Character* character = nullptr;
    Matrix matrix;
    ColorTransform color;
    uint16_t ratio = 0;
    const MaskLayer* weight = nullptr;
    bool intoMask = false;
    bool editText = false;
    IntRect bounds;  // the pixels it touched
    bool Same(const Drawn& o) const {
      return !editText && object == o.object && character == o.character && matrix == o.matrix &&
             color == o.color && ratio == o.ratio && weight == o.weight && intoMask == o.intoMask;
    }
  };
  // The whole tree, drawn, or only looked at to find what changed (collecting).
  enum class Pass { Draw, Collect };
  struct Target {
    stage::StageView view;
    int32_t width = 0, height = 0;
    uint32_t background = 0;
    const uint32_t* pixels = nullptr;
  };

  void Walk(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target);
  void FinishFrame();
  // Whether the walk draws the object now; while collecting, records it instead.
  bool Visit(const stage::DisplayObject& object, const swf::Character& c, const Matrix& m,
             const ColorTransform& ct, const Sink& sink);
  void DrawLeaf(const stage::DisplayObject& object, const swf::Character& c, const Matrix& m,
                const ColorTransform& ct, const Sink& sink);
  void DrawObject(const stage::DisplayObject& object, const Matrix& parent, const ColorTransform& parentColor,
                  const Sink& sink, int nesting);
  // The object itself, without its script mask; `m` and `ct` include its own.
  void DrawUnmasked(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                    const Sink& sink, int nesting);
  Matrix WorldMatrix(const stage::DisplayObject& object) const;
  // The object's own drawing, without its layer.
  void DrawContent(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                   const Sink& sink, int nesting);
  // Draws the object into a layer of its own, then composites that layer into the sink.
  void DrawLayered(const stage::DisplayObject& object, const Matrix& m, const ColorTransform& ct,
                   const Sink& sink, int nesting);
  // Keeps only what of the layer lies within the object's bounds (its scroll rectangle).
  void ClipToBounds(Layer& layer, const stage::Bounds& bounds, const Matrix& toLayer);
  void DrawChildren(const stage::Container& container, const Matrix& m, const ColorTransform& ct,
                    const Sink& sink, int nesting);
  // Bitmap fills name the movie's characters, or with `drawing` that drawing's bitmaps.
  void DrawShape(const swf::ShapeDefinition& shape, const ShapePaths& paths, const MoviePtr& movie,
                 const Matrix& m, const ColorTransform& ct, const Sink& sink,
                 const stage::Drawing* drawing = nullptr);
  void DrawBitmap(const stage::BitmapObject& bitmap, const Matrix& m, const ColorTransform& ct,
                  const Sink& sink);
  void DrawStaticText(const stage::DisplayObject& object, const swf::StaticTextDefinition& text,
                      const Matrix& m, const ColorTransform& ct, const Sink& sink);
  void DrawEditText(const stage::EditText& edit, const Matrix& m, const ColorTransform& ct, const Sink& sink);
  void DrawGlyph(const stage::DisplayObject& object, uint16_t fontId, const swf::FontDefinition& font,
                 uint32_t glyph, const Matrix& m, uint32_t premultiplied, const Sink& sink);
  void FillPath(const Path& path, const Matrix& m, FillRule rule, const Paint& paint, const Sink& sink);
  void StrokePath(const Path& path, const Matrix& m, const StrokeStyle& style, const Paint& paint,
                  const Sink& sink);
  // Either of the two (a fill when `style` is null) into the sink, or its bounds while measuring.
  void PaintPath(const Path& path, const Matrix& m, const StrokeStyle* style, FillRule rule,
                 const Paint& paint, const Sink& sink);
  const ShapePaths& Outlines(const stage::DisplayObject& object, uint16_t id, uint32_t glyph,
                             const swf::ShapeDefinition& shape);
  std::unique_ptr<Paint> FillPaint(const swf::FillStyle& style, const MoviePtr& movie, const Matrix& m,
                                   const ColorTransform& ct, const stage::Drawing* drawing);
  MaskLayer& MaskAt(size_t level, int32_t width, int32_t height);

  std::unique_ptr<BitmapSource> bitmaps_;
  std::unique_ptr<DeviceGlyphs> deviceGlyphs_;
  Canvas canvas_;
  Matrix view_;  // the stage to the target, for the frame being drawn
  std::map<CacheKey, CacheEntry> cache_;
  std::vector<std::unique_ptr<MaskLayer>> masks_;  // reused from frame to frame, one per nesting
  size_t masksInUse_ = 0;
  std::vector<std::unique_ptr<Layer>> layers_;  // the same for layers
  size_t layersInUse_ = 0;
  FilterScale filterScale_;

  Pass pass_ = Pass::Draw;
  const IntRect* region_ = nullptr;  // drawing one region of a Redraw
  std::optional<IntRect> measured_;  // measuring an object's bounds instead of drawing it
  bool untracked_ = false;           // the walk drew what no Drawn stands for: redraw everything
  int32_t width_ = 0, height_ = 0;   // of the target walked
  size_t visited_ = 0;
  std::vector<Drawn> drawn_, before_;
  std::vector<IntRect> changed_;
  std::optional<Target> last_;  // what the last Redraw drew into
};

}  // namespace parlo::render

// What a clip's drawing API has drawn: a list of one-style shapes in the order the player paints
// them, under the clip's children. Coordinates are the clip's twips.
//
// A fill collects the lines drawn while it is open and puts them after itself when it ends, so
// outlines show on top of their fill; lines drawn without a fill come in the order drawn. A fill
// contour that does not end where it began is closed by the renderer with a straight edge that no
// line strokes.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/pixel_buffer.h"
#include "engine/swf/shape.h"

namespace parlo::stage {

struct BitmapSurface;

class Drawing {
 public:
  void Clear();
  // A new fill from the pen's place; an open fill ends first.
  void BeginFill(const swf::FillStyle& style);
  // A fill of a script's bitmap: `style` a bitmap fill whose bitmap id is set here to name
  // `bitmap` (see BitmapImage).
  void BeginBitmapFill(swf::FillStyle style, std::shared_ptr<BitmapSurface> bitmap);
  // The pixels a bitmap fill of this drawing names; null when its bitmap has been disposed.
  const render::PixelBuffer* BitmapImage(uint16_t id) const;
  void EndFill();
  // Lines from here on use `style`; none stops stroking.
  void SetLineStyle(const std::optional<swf::LineStyle>& style);
  // The current line style's colour becomes `fill` (a gradient); nothing without a line style.
  void SetLineGradient(const swf::FillStyle& fill);
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  void CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);

  // Each shape has one style, fill 1 or line 1. An open fill and its lines show as if it ended now.
  std::vector<const swf::ShapeDefinition*> Shapes() const;
  bool Empty() const { return done_.empty() && !fill_ && !line_; }

 private:
  void AddEdge(swf::Edge e);
  void FinishLine();

  std::vector<swf::ShapeDefinition> done_;
  std::optional<swf::ShapeDefinition> fill_;     // the open fill
  std::optional<swf::ShapeDefinition> line_;     // the line being drawn, since its style or the last move
  std::vector<swf::ShapeDefinition> heldLines_;  // lines finished while the fill is open
  std::optional<swf::LineStyle> lineStyle_;
  int32_t x_ = 0, y_ = 0;                                // the pen
  std::vector<std::shared_ptr<BitmapSurface>> bitmaps_;  // of bitmap fills: id 1 is the first
};

}  // namespace parlo::stage

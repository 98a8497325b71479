/*
 * Turns pen moves into shapes of one style each, kept in paint order. An edge goes to the open
 * fill, to the current line, or to both. Finished pieces move to the done list, except that lines
 * finished inside a fill wait until it ends. A change of style finishes the line first, so edges
 * already drawn keep their style.
 */
#include "engine/stage/drawing.h"

#include <algorithm>

#include "engine/stage/bitmap_surface.h"

namespace parlo::stage {

namespace {

swf::ShapeDefinition OneFill(const swf::FillStyle& style) {
  swf::ShapeDefinition s;
  s.version = 4;
  s.fills.push_back(style);
  return s;
}

swf::ShapeDefinition OneLine(const swf::LineStyle& style) {
  swf::ShapeDefinition s;
  s.version = 4;
  s.lines.push_back(style);
  return s;
}

}  // namespace

void Drawing::Clear() { *this = Drawing(); }

void Drawing::BeginFill(const swf::FillStyle& style) {
  EndFill();
  FinishLine();  // what was drawn before the fill lies under it
  fill_ = OneFill(style);
}

void Drawing::BeginBitmapFill(swf::FillStyle style, std::shared_ptr<BitmapSurface> bitmap) {
  // A fill that names a bitmap already used names it by the same id.
  auto it = std::find(bitmaps_.begin(), bitmaps_.end(), bitmap);
  if (it == bitmaps_.end()) {
    if (bitmaps_.size() >= UINT16_MAX) return;  // ids are 16 bits; past that, no new fill
    it = bitmaps_.insert(bitmaps_.end(), std::move(bitmap));
  }
  // Ids start at 1 because BitmapImage answers null for 0: the third bitmap gets id 3. Bitmaps are
  // only appended until Clear, so ids in earlier fills stay right.
  style.bitmapId = uint16_t(it - bitmaps_.begin() + 1);
  BeginFill(style);
}

const render::PixelBuffer* Drawing::BitmapImage(uint16_t id) const {
  if (id == 0 || id > bitmaps_.size()) return nullptr;
  const BitmapSurface& s = *bitmaps_[id - 1];
  return s.disposed ? nullptr : &s.image;
}

void Drawing::EndFill() {
  if (!fill_) return;
  // This must run while fill_ is still set, so that the last line joins the held ones and lands
  // after the fill.
  FinishLine();
  if (!fill_->edges.empty()) done_.push_back(std::move(*fill_));
  fill_.reset();
  for (auto& line : heldLines_) done_.push_back(std::move(line));
  heldLines_.clear();
}

void Drawing::SetLineStyle(const std::optional<swf::LineStyle>& style) {
  FinishLine();
  lineStyle_ = style;
}

void Drawing::SetLineGradient(const swf::FillStyle& fill) {
  if (!lineStyle_) return;
  FinishLine();
  lineStyle_->hasFill = true;
  lineStyle_->fill = fill;
}

void Drawing::FinishLine() {
  if (line_ && !line_->edges.empty()) (fill_ ? heldLines_ : done_).push_back(std::move(*line_));
  line_.reset();
}

// The line is not ended here. AddEdge compares the next edge's start with the last end, so a move
// to the same point keeps the run whole.
void Drawing::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void Drawing::AddEdge(swf::Edge e) {
  if (fill_) {
    swf::Edge f = e;
    f.fill1 = 1;
    fill_->edges.push_back(f);
  }
  if (lineStyle_) {
    // A line continues only from where it stopped; after a move it is a new run.
    if (line_ && (line_->edges.back().x1 != e.x0 || line_->edges.back().y1 != e.y0)) FinishLine();
    if (!line_) line_ = OneLine(*lineStyle_);
    e.line = 1;
    line_->edges.push_back(e);
  }
  x_ = e.x1;
  y_ = e.y1;
}

void Drawing::LineTo(int32_t x, int32_t y) { AddEdge({x_, y_, 0, 0, x, y, false}); }

void Drawing::CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) { AddEdge({x_, y_, cx, cy, x, y, true}); }

std::vector<const swf::ShapeDefinition*> Drawing::Shapes() const {
  std::vector<const swf::ShapeDefinition*> out;
  for (const auto& s : done_) out.push_back(&s);
  if (fill_ && !fill_->edges.empty()) out.push_back(&*fill_);
  for (const auto& s : heldLines_) out.push_back(&s);
  if (line_ && !line_->edges.empty()) out.push_back(&*line_);
  return out;
}

}  // namespace parlo::stage

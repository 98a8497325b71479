// Drawing paths into pixel buffers and masks: flattening, stroking, coverage and compositing put
// together, with the scratch memory they reuse from one shape to the next (keep one canvas per
// drawing thread).
#pragma once
#include <optional>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/flatten.h"
#include "engine/render/geometry.h"
#include "engine/render/paint.h"
#include "engine/render/path.h"
#include "engine/render/pixel_buffer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/stroker.h"

namespace parlo::render {

class Canvas {
 public:
  // How far flattened curves and arcs may stray from the true ones, in pixels.
  void SetTolerance(double pixels) { tolerance_ = pixels; }
  // Limits drawing to `clip` (device pixels); nothing means the whole target.
  void SetClip(std::optional<IntRect> clip) { clip_ = clip; }
  // Weights all following drawing by `mask` (null: none), which must stay alive meanwhile; pixels
  // outside the mask are not drawn.
  void SetMask(const MaskLayer* mask) { mask_ = mask; }

  // Paints the path's inside (each subpath closed) or its stroke, composited over the target.
  void Fill(PixelBuffer& target, const Path& path, const Matrix& toDevice, FillRule rule, const Paint& paint);
  void Stroke(PixelBuffer& target, const Path& path, const Matrix& toDevice, const StrokeStyle& style,
              const Paint& paint);
  // The same into a mask: what the shape covers is added to what the mask shows.
  void Fill(MaskLayer& target, const Path& path, const Matrix& toDevice, FillRule rule);
  void Stroke(MaskLayer& target, const Path& path, const Matrix& toDevice, const StrokeStyle& style);
  // The pixels of a width x height target that the path's inside (style null) or its stroke
  // would touch, within the clip and the mask's size; nothing is drawn.
  IntRect Bounds(int32_t width, int32_t height, const Path& path, const Matrix& toDevice,
                 const StrokeStyle* style);

 private:
  IntRect Area(int32_t width, int32_t height) const;
  // Gives the rasteriser the edges of the inside or the stroke; false when there are none.
  bool Outline(const Path& path, const Matrix& toDevice, const StrokeStyle* style, const IntRect& area);
  // Leaves the rasteriser swept and ready for its rows; false when nothing is covered.
  bool Cover(const Path& path, const Matrix& toDevice, const StrokeStyle* style, FillRule rule,
             const IntRect& area);
  void PaintRows(PixelBuffer& target, const Paint& paint);
  void MaskRows(MaskLayer& target);

  double tolerance_ = kDefaultTolerance;
  std::optional<IntRect> clip_;
  const MaskLayer* mask_ = nullptr;
  Polylines lines_, outline_;
  Rasterizer rasterizer_;
  std::vector<uint32_t> shaded_;
};

}  // namespace parlo::render

// Bitmap paints: a premultiplied image through a matrix, repeating or clipped, smoothed
// (bilinear) or not (nearest pixel).
//
// Image space has pixel (i, j) of the image on the square [i, i + 1) x [j, j + 1). Outside the
// image a repeating fill wraps around and a clipped one continues its edge pixels outward.
#pragma once
#include <cstdint>

#include "engine/render/color.h"
#include "engine/render/geometry.h"
#include "engine/render/paint.h"
#include "engine/render/pixel_buffer.h"

namespace parlo::render {

class BitmapPaint final : public Paint {
 public:
  enum class Wrap : uint8_t { Repeat, Clip };
  enum class Filter : uint8_t { Nearest, Smooth };

  // `image` must outlive the paint. An empty image, or a matrix that squashes the plane, paints
  // nothing (transparent). The colour transform applies to each image pixel.
  BitmapPaint(const PixelBuffer& image, const Matrix& imageToDevice, Wrap wrap, Filter filter,
              const ColorTransform& transform = {});
  void Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const override;
  std::optional<uint32_t> Uniform() const override;

 private:
  int32_t Column(double u) const;
  int32_t Line(double v) const;
  uint32_t Sample(double u, double v) const;
  const PixelBuffer& image_;
  Matrix toImage_;
  Wrap wrap_;
  Filter filter_;
  ColorTransform transform_;
  bool empty_ = false;
};

}  // namespace parlo::render

/*
 * Colours runs of device pixels from an image. Shade maps the first pixel's centre into image
 * space, then steps along the row by the inverse matrix's a and b. Sample turns each position into
 * one pixel or a mix of four, with Column and Line wrapping or clamping the indices.
 */
#include "engine/render/bitmap_paint.h"

#include <cmath>

namespace parlo::render {

BitmapPaint::BitmapPaint(const PixelBuffer& image, const Matrix& imageToDevice, Wrap wrap, Filter filter,
                         const ColorTransform& transform)
    : image_(image), wrap_(wrap), filter_(filter), transform_(transform) {
  auto inverse = imageToDevice.Inverse();
  // Checking the pixel count too keeps every later index inside the buffer.
  empty_ = !inverse || image.width <= 0 || image.height <= 0 ||
           image.pixels.size() < size_t(image.width) * size_t(image.height);
  if (inverse) toImage_ = *inverse;
}

std::optional<uint32_t> BitmapPaint::Uniform() const {
  // Answering transparent lets the canvas skip the shape altogether.
  if (empty_) return 0u;
  return std::nullopt;
}

namespace {
// An index into 0 .. n - 1 of a coordinate that may be anywhere (and not finite).
int32_t Place(double at, int32_t n, bool repeat) {
  if (!std::isfinite(at)) return 0;
  if (repeat) {
    double r = std::fmod(at, n);  // exact, however far out
    // With n = 4, -1.5 leaves -1.5, becomes 2.5 and gives index 2. A tiny negative remainder can
    // round up to n itself, hence the clamp below.
    int32_t i = int32_t(r < 0 ? r + n : r);
    return i >= n ? n - 1 : i < 0 ? 0 : i;
  }
  if (at <= 0) return 0;
  if (at >= n - 1) return n - 1;
  return int32_t(at);
}

uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {  // (p * (256 - w) + q * w) / 256 per channel
  uint32_t rb = ((p & 0x00ff00ff) * (256 - w) + (q & 0x00ff00ff) * w) >> 8 & 0x00ff00ff;
  // Handles two channels per multiplication; the weights add up to 256, so each product sum fits
  // in 16 bits and cannot spill into its neighbour.
  uint32_t ag = ((p >> 8 & 0x00ff00ff) * (256 - w) + (q >> 8 & 0x00ff00ff) * w) & 0xff00ff00;
  return rb | ag;
}
}  // namespace

int32_t BitmapPaint::Column(double u) const { return Place(u, image_.width, wrap_ == Wrap::Repeat); }
int32_t BitmapPaint::Line(double v) const { return Place(v, image_.height, wrap_ == Wrap::Repeat); }

uint32_t BitmapPaint::Sample(double u, double v) const {
  if (filter_ == Filter::Nearest) return image_.At(Column(u), Line(v));
  // Between the centres of the four nearest pixels.
  double fu = std::isfinite(u) ? u - 0.5 : 0, fv = std::isfinite(v) ? v - 0.5 : 0;
  // For u = 2.25, fu is 1.75: pixels 1 and 2 are mixed with weight 192 of 256 on pixel 2.
  double bu = std::floor(fu), bv = std::floor(fv);
  uint32_t wu = uint32_t((fu - bu) * 256), wv = uint32_t((fv - bv) * 256);
  int32_t x0 = Column(bu + 0.5), x1 = Column(bu + 1.5), y0 = Line(bv + 0.5), y1 = Line(bv + 1.5);
  uint32_t top = Mix(image_.At(x0, y0), image_.At(x1, y0), wu);
  uint32_t bottom = Mix(image_.At(x0, y1), image_.At(x1, y1), wu);
  return Mix(top, bottom, wv);
}

void BitmapPaint::Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const {
  if (empty_) {
    for (int32_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  const Matrix& m = toImage_;
  Point p = m.Apply({x + 0.5, y + 0.5});
  double u = p.x, v = p.y;
  bool plain = transform_.IsIdentity();
  for (int32_t i = 0; i < count; ++i, u += m.a, v += m.b) {
    uint32_t c = Sample(u, v);
    out[i] = plain ? c : transform_.ApplyPremultiplied(c);
  }
}

}  // namespace parlo::render

// Random drawing: paths, matrices, paints, strokes, clips and masks read from the input bytes, drawn
// into a small buffer. Nothing may crash or write outside its buffers (the sanitizers watch), and
// every pixel must stay premultiplied (no channel above its alpha).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/bitmap_paint.h"
#include "engine/render/canvas.h"
#include "engine/render/gradient_paint.h"

namespace {

using namespace parlo::render;

// Once the input is used up, every read yields zero, so a short input still decodes to complete
// values and the callers need no end checks.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() { return uint32_t(Byte()) << 24 | uint32_t(Byte()) << 16 | uint32_t(Byte()) << 8 | Byte(); }
  // Mostly coordinates of a movie's scale, now and then any double at all (NaN, infinities, huge).
  double Number() {
    uint8_t kind = Byte();
    // 240 of the 256 kinds give a multiple of 1/64 from -512 to just under 512.
    if (kind < 240) return int16_t(uint16_t(Byte()) << 8 | Byte()) / 64.0;
    uint64_t bits = 0;
    // The first byte ends up highest: 7F F0 and six zero bytes make +infinity.
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// Up to 47 commands in any order, so a path may open with a line or a close, before any MoveTo.
// After the input ends, the remaining commands are all MoveTo (0, 0).
Path ReadPath(Reader& in) {
  Path path;
  for (int n = in.Byte() % 48; n > 0; --n) {
    switch (in.Byte() % 4) {
      case 0:
        path.MoveTo({in.Number(), in.Number()});
        break;
      case 1:
        path.LineTo({in.Number(), in.Number()});
        break;
      case 2: {
        // The control point is read in its own statement, so its bytes come before the end
        // point's.
        Point c{in.Number(), in.Number()};
        path.QuadTo(c, {in.Number(), in.Number()});
        break;
      }
      case 3:
        path.Close();
        break;
    }
  }
  return path;
}

Matrix ReadMatrix(Reader& in) {
  // The division by 8 brings the ordinary range of the first four terms down to -64 .. 64; the
  // last two keep the full range.
  if (in.Byte() % 2)
    return {in.Number() / 8, in.Number() / 8, in.Number() / 8, in.Number() / 8, in.Number(), in.Number()};
  return {};
}

ColorTransform ReadTransform(Reader& in) {
  if (in.Byte() % 2) return {};
  auto term = [&] { return int32_t(int16_t(uint16_t(in.Byte()) << 8 | in.Byte())); };
  return {term(), term(), term(), term(), term(), term(), term(), term()};
}

// A pixel with alpha 128 and red 200 fails, since premultiplied red cannot exceed alpha.
bool Premultiplied(const PixelBuffer& b) {
  for (uint32_t p : b.pixels) {
    uint32_t a = AlphaOf(p);
    if (RedOf(p) > a || GreenOf(p) > a || BlueOf(p) > a) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  PixelBuffer target, layer, image;
  target.Resize(1 + in.Byte() % 96, 1 + in.Byte() % 96);
  // The starting colour is premultiplied too, as the final check also covers pixels that no
  // operation touches.
  target.Fill(Premultiply(in.Word()));
  layer.Resize(target.width, target.height);
  // Either side can be 0, so bitmap paints also meet an empty image.
  image.Resize(in.Byte() % 5, in.Byte() % 5);
  for (uint32_t& p : image.pixels) p = Premultiply(in.Word());
  MaskLayer mask;
  // The mask may be narrower or wider than the target, 0 to 99 pixels, but always has its height.
  mask.Resize(in.Byte() % 2 ? target.width : in.Byte() % 100, target.height);
  Canvas canvas;
  // The tolerance runs from exactly 0 to just under 1; the 1e-9 gives a tiny nonzero value as
  // well.
  canvas.SetTolerance(in.Byte() / 256.0 + (in.Byte() % 2 ? 0.0 : 1e-9));
  // At most 12 operations bound the time one input can take.
  for (int op = 0; op < 12 && in.More(); ++op) {
    uint8_t what = in.Byte();
    // The low three bits pick the operation: 6 sets the mask, 7 clips or composites, the rest
    // draw. For drawing, the next three bits are independent flags: 42 (binary 101010) strokes
    // into the layer.
    if (what % 8 == 6) {
      // The mask set here is the same one that later operations may draw into.
      canvas.SetMask(in.Byte() % 2 ? &mask : nullptr);
      continue;
    }
    if (what % 8 == 7) {
      // The first two numbers run from -20 to 235 and the last two from 0 to 255, so rectangles
      // can reach well outside a buffer of at most 96 pixels a side.
      if (in.Byte() % 2)
        canvas.SetClip(IntRect{int32_t(in.Byte()) - 20, int32_t(in.Byte()) - 20, in.Byte(), in.Byte()});
      else
        CompositeLayer(target, layer, in.Byte() % 2 ? &mask : nullptr,
                       {int32_t(in.Byte()) - 20, int32_t(in.Byte()) - 20, in.Byte(), in.Byte()});
      continue;
    }
    Path path = ReadPath(in);
    Matrix m = ReadMatrix(in);
    bool stroke = what & 8, intoMask = what & 16, intoLayer = what & 32;
    StrokeStyle style;
    if (stroke) {
      // Width and miter limit can be negative, huge or NaN.
      style.width = in.Number();
      style.startCap = StrokeStyle::Cap(in.Byte() % 3);
      style.endCap = StrokeStyle::Cap(in.Byte() % 3);
      style.join = StrokeStyle::Join(in.Byte() % 3);
      style.miterLimit = in.Number();
      style.scaling = StrokeStyle::Scaling(in.Byte() % 4);
    }
    FillRule rule = in.Byte() % 2 ? FillRule::EvenOdd : FillRule::NonZero;
    if (intoMask) {
      if (stroke)
        canvas.Stroke(mask, path, m, style);
      else
        canvas.Fill(mask, path, m, rule);
      continue;
    }
    PixelBuffer& into = intoLayer ? layer : target;
    uint8_t kind = in.Byte() % 3;
    ColorTransform transform = ReadTransform(in);
    // Each paint is a temporary that lives until this call returns.
    auto draw = [&](const Paint& paint) {
      if (stroke)
        canvas.Stroke(into, path, m, style, paint);
      else
        canvas.Fill(into, path, m, rule, paint);
    };
    if (kind == 0) {
      // The transform works on the straight colour, so premultiplying has to come after it.
      draw(SolidPaint(Premultiply(transform.ApplyStraight(in.Word()))));
    } else if (kind == 1) {
      Gradient g;
      g.kind = Gradient::Kind(in.Byte() % 3);
      g.spread = Gradient::Spread(in.Byte() % 3);
      g.interpolation = Gradient::Interpolation(in.Byte() % 2);
      g.focal = in.Number();
      // From 0 to 17 stops, with positions in any order and possibly repeated.
      std::vector<GradientStop> stops(in.Byte() % 18);
      for (auto& s : stops) s = {in.Byte(), in.Word()};
      draw(GradientPaint(g, stops, ReadMatrix(in), transform));
    } else {
      draw(BitmapPaint(image, ReadMatrix(in), BitmapPaint::Wrap(in.Byte() % 2),
                       BitmapPaint::Filter(in.Byte() % 2), transform));
    }
  }
  // Checked once after all operations; aborting is what makes the fuzzer report the input.
  if (!Premultiplied(target) || !Premultiplied(layer)) std::abort();
  return 0;
}

// Fills through the canvas: exact pixels of source-over compositing, both fill rules, the clip, and
// mask layers drawn into and composited through.
#include "engine/render/canvas.h"

#include <gtest/gtest.h>

#include "engine/render/gradient_paint.h"

namespace parlo::render {
namespace {

Path Rect(double l, double t, double r, double b) {
  Path p;
  p.MoveTo({l, t});
  p.LineTo({r, t});
  p.LineTo({r, b});
  p.LineTo({l, b});
  p.Close();
  return p;
}

PixelBuffer Buffer(uint32_t background) {
  PixelBuffer b;
  b.Resize(16, 16);
  b.Fill(background);
  return b;
}

TEST(CanvasFill, CompositesSourceOverWithCoverage) {
  struct Row {
    const char* name;
    uint32_t background, paint;
    double left;  // of a rectangle from `left` to 8 across rows 4 .. 8
    int32_t x;
    uint32_t expected;
  } rows[] = {
      {"opaque inside", 0xFF000000, 0xFFFF0000, 2, 5, 0xFFFF0000},
      {"outside untouched", 0xFF000000, 0xFFFF0000, 2, 9, 0xFF000000},
      {"half a pixel", 0xFF000000, 0xFFFF0000, 2.5, 2, 0xFF800000},
      {"a quarter of a pixel", 0xFF0000FF, 0xFFFF0000, 2.75, 2, 0xFF4000BF},
      {"half transparent over opaque", 0xFF0000FF, 0x80800000, 2, 5, 0xFF80007F},
      {"half transparent over clear", 0x00000000, 0x80800000, 2, 5, 0x80800000},
      {"half transparent, half covered, over clear", 0x00000000, 0x80800000, 2.5, 2, 0x40400000},
  };
  for (const Row& r : rows) {
    PixelBuffer b = Buffer(r.background);
    Canvas canvas;
    canvas.Fill(b, Rect(r.left, 4, 8, 8), Matrix{}, FillRule::NonZero, SolidPaint(r.paint));
    EXPECT_EQ(b.At(r.x, 6), r.expected) << r.name;
  }
}

TEST(CanvasFill, NonZeroFillsNestedLoopsWhereEvenOddLeavesAHole) {
  Path nested = Rect(1, 1, 15, 15);
  nested.MoveTo({5, 5});  // an inner loop running the same way
  nested.LineTo({11, 5});
  nested.LineTo({11, 11});
  nested.LineTo({5, 11});
  nested.Close();
  PixelBuffer nonZero = Buffer(0), evenOdd = Buffer(0);
  Canvas canvas;
  canvas.Fill(nonZero, nested, Matrix{}, FillRule::NonZero, SolidPaint(0xFFFFFFFF));
  canvas.Fill(evenOdd, nested, Matrix{}, FillRule::EvenOdd, SolidPaint(0xFFFFFFFF));
  EXPECT_EQ(nonZero.At(8, 8), 0xFFFFFFFFu);
  EXPECT_EQ(evenOdd.At(8, 8), 0u);
  EXPECT_EQ(evenOdd.At(3, 8), 0xFFFFFFFFu);
}

TEST(CanvasFill, TheClipAndTheMatrixPlaceTheShape) {
  PixelBuffer b = Buffer(0);
  Canvas canvas;
  canvas.SetClip(IntRect{0, 0, 6, 16});
  // A 4 x 4 square scaled twice and moved: device 2 .. 10.
  canvas.Fill(b, Rect(0, 0, 4, 4), Matrix::Scale(2, 2).Then(Matrix::Translate(2, 2)), FillRule::NonZero,
              SolidPaint(0xFF00FF00));
  EXPECT_EQ(b.At(2, 2), 0xFF00FF00u);
  EXPECT_EQ(b.At(5, 9), 0xFF00FF00u);
  EXPECT_EQ(b.At(6, 5), 0u);  // clipped
  EXPECT_EQ(b.At(5, 10), 0u);
  // A shape far outside the buffer draws nothing and costs nothing.
  canvas.SetClip(std::nullopt);
  canvas.Fill(b, Rect(-1e9, -1e9, -1e8, 1e9), Matrix{}, FillRule::NonZero, SolidPaint(0xFFFFFFFF));
  EXPECT_EQ(b.At(0, 0), 0u);
  // One covering the whole buffer, from beyond every side, fills all of it.
  canvas.Fill(b, Rect(-1e9, -1e9, 1e9, 1e9), Matrix{}, FillRule::NonZero, SolidPaint(0xFF123456));
  for (uint32_t p : b.pixels) ASSERT_EQ(p, 0xFF123456u);
}

TEST(CanvasFill, ShadedPaintsAreSampledAtEachPixel) {
  PixelBuffer b = Buffer(0);
  const GradientStop stops[] = {{0, 0xFF000000}, {255, 0xFFFFFFFF}};
  GradientPaint paint({}, stops, Matrix::Scale(8, 8).Then(Matrix::Translate(8, 0)));
  Canvas canvas;
  canvas.Fill(b, Rect(0, 0, 16, 16), Matrix{}, FillRule::NonZero, paint);
  for (int32_t x : {0, 5, 15}) {
    uint32_t expected = 0;
    paint.Shade(x, 3, 1, &expected);
    EXPECT_EQ(b.At(x, 3), expected) << x;
  }
  EXPECT_LT(b.At(2, 3) & 0xFF, b.At(12, 3) & 0xFF);
}

TEST(MaskLayer, DrawingIntoAMaskThenThroughIt) {
  MaskLayer mask;
  mask.Resize(16, 16);
  Canvas canvas;
  canvas.Fill(mask, Rect(4, 4, 8.5, 12), Matrix{}, FillRule::NonZero);
  EXPECT_EQ(mask.At(5, 5), 255);
  EXPECT_EQ(mask.At(8, 5), 128);
  EXPECT_EQ(mask.At(2, 5), 0);
  // Drawing again adds to it as a union of independent coverages: half and half make three quarters.
  canvas.Fill(mask, Rect(8.5, 4, 9, 12), Matrix{}, FillRule::NonZero);
  EXPECT_EQ(mask.At(8, 5), 192);

  PixelBuffer b = Buffer(0xFF000000);
  canvas.SetMask(&mask);
  canvas.Fill(b, Rect(0, 0, 16, 16), Matrix{}, FillRule::NonZero, SolidPaint(0xFFFFFFFF));
  EXPECT_EQ(b.At(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(b.At(2, 5), 0xFF000000u);
  EXPECT_EQ(b.At(8, 5), 0xFFC0C0C0u);
  EXPECT_EQ(b.At(9, 5), 0xFF000000u);

  // A mask drawn while another is set takes only what both cover.
  MaskLayer inner;
  inner.Resize(16, 16);
  canvas.Fill(inner, Rect(0, 6, 16, 7), Matrix{}, FillRule::NonZero);
  EXPECT_EQ(inner.At(5, 6), 255);
  EXPECT_EQ(inner.At(2, 6), 0);
  EXPECT_EQ(inner.At(5, 7), 0);
}

TEST(MaskLayer, PartialMaskValuesWeightTheDrawing) {
  MaskLayer mask;
  mask.Resize(16, 16);
  mask.Fill(128);
  PixelBuffer b = Buffer(0xFF000000);
  Canvas canvas;
  canvas.SetMask(&mask);
  canvas.Stroke(b, Rect(2, 2, 12, 12), Matrix{}, StrokeStyle{}, SolidPaint(0xFFFF0000));
  EXPECT_EQ(b.At(2, 7), 0xFF800000u);
}

TEST(MaskLayer, ALayerIsCompositedThroughAMask) {
  PixelBuffer target = Buffer(0xFF0000FF), layer = Buffer(0);
  layer.pixels[5 * 16 + 5] = 0xFFFF0000;
  layer.pixels[5 * 16 + 6] = 0xFFFF0000;
  layer.pixels[5 * 16 + 7] = 0x80800000;
  MaskLayer mask;
  mask.Resize(16, 16);
  mask.pixels[5 * 16 + 5] = 255;
  mask.pixels[5 * 16 + 7] = 255;
  CompositeLayer(target, layer, &mask, {0, 0, 16, 16});
  EXPECT_EQ(target.At(5, 5), 0xFFFF0000u);
  EXPECT_EQ(target.At(6, 5), 0xFF0000FFu);  // masked out
  EXPECT_EQ(target.At(7, 5), 0xFF80007Fu);
  CompositeLayer(target, layer, nullptr, {6, 5, 7, 6});
  EXPECT_EQ(target.At(6, 5), 0xFFFF0000u);
}

}  // namespace
}  // namespace parlo::render

// Strokes: widths and their scaling, caps, joins and the miter limit, hairlines, closed outlines
// and dots, read back as coverage at chosen pixels.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/render/canvas.h"

namespace parlo::render {
namespace {

using Cap = StrokeStyle::Cap;
using Join = StrokeStyle::Join;

// The stroke's coverage: alpha of opaque white drawn on a clear 80 x 80 buffer.
PixelBuffer Draw(std::initializer_list<Point> points, const StrokeStyle& style, bool closed = false,
                 const Matrix& m = {}) {
  Path path;
  auto p = points.begin();
  path.MoveTo(*p);
  for (++p; p != points.end(); ++p) path.LineTo(*p);
  if (closed) path.Close();
  PixelBuffer target;
  target.Resize(80, 80);
  Canvas canvas;
  canvas.Stroke(target, path, m, style, SolidPaint(0xFFFFFFFF));
  return target;
}

uint32_t Coverage(const PixelBuffer& b, int32_t x, int32_t y) { return b.At(x, y) >> 24; }

StrokeStyle Style(double width, Cap cap, Join join = Join::Round, double miterLimit = 3) {
  StrokeStyle s;
  s.width = width;
  s.startCap = s.endCap = cap;
  s.join = join;
  s.miterLimit = miterLimit;
  return s;
}

TEST(Stroke, CapsEndTheLineFlatSquareOrRound) {
  // A line along y = 20 from x = 10 to 50, 10 wide: y 15 .. 25.
  struct Row {
    Cap cap;
    int32_t x, y;
    uint32_t coverage;
  } rows[] = {
      {Cap::None, 30, 20, 255},   {Cap::None, 30, 15, 255},  {Cap::None, 30, 14, 0},
      {Cap::None, 30, 25, 0},     {Cap::None, 10, 20, 255},  {Cap::None, 9, 20, 0},
      {Cap::None, 50, 20, 0},     {Cap::Square, 6, 16, 255}, {Cap::Square, 4, 20, 0},
      {Cap::Square, 54, 24, 255}, {Cap::Square, 55, 20, 0},  {Cap::Round, 6, 20, 255},
      {Cap::Round, 5, 15, 0},     {Cap::Round, 53, 20, 255}, {Cap::Round, 54, 24, 0},
  };
  for (const Row& r : rows) {
    PixelBuffer b = Draw({{10, 20}, {50, 20}}, Style(10, r.cap));
    EXPECT_EQ(Coverage(b, r.x, r.y), r.coverage) << "cap " << int(r.cap) << " at " << r.x << "," << r.y;
  }
  // A pixel half inside the edge is half covered.
  EXPECT_NEAR(int(Coverage(Draw({{10.5, 20}, {50, 20}}, Style(10, Cap::None)), 10, 20)), 128, 1);
}

TEST(Stroke, JoinsFillTheOuterCornerAsTheStyleSays) {
  // Right angle at (50, 50), 10 wide: the outer corner square reaches (55, 55).
  struct Row {
    Join join;
    int32_t x, y;
    uint32_t coverage;
  } rows[] = {
      {Join::Miter, 54, 54, 255}, {Join::Round, 54, 54, 0},   {Join::Bevel, 54, 54, 0},
      {Join::Round, 52, 52, 255}, {Join::Bevel, 51, 52, 255}, {Join::Bevel, 53, 53, 0},
      {Join::Miter, 55, 55, 0},   {Join::Round, 45, 45, 255},  // the inside of the corner
  };
  for (const Row& r : rows) {
    PixelBuffer b = Draw({{10, 50}, {50, 50}, {50, 10}}, Style(10, Cap::None, r.join));
    EXPECT_EQ(Coverage(b, r.x, r.y), r.coverage) << "join " << int(r.join) << " at " << r.x << "," << r.y;
  }
}

TEST(Stroke, AMiterBeyondItsLimitIsCutOffAtTheLimit) {
  // A sharp turn at (60, 40.5), 4 wide: the miter tip lies 10.2 px beyond the corner; a limit of
  // 1 cuts it off 4 px (one width) from the corner.
  auto sharp = [](double limit) {
    return Draw({{10, 30.5}, {60, 40.5}, {10, 50.5}}, Style(4, Cap::None, Join::Miter, limit));
  };
  PixelBuffer longTip = sharp(20), cut = sharp(1);
  EXPECT_EQ(Coverage(longTip, 66, 40), 255u);
  EXPECT_EQ(Coverage(longTip, 72, 40), 0u);
  EXPECT_EQ(Coverage(cut, 62, 40), 255u);
  EXPECT_EQ(Coverage(cut, 64, 40), 0u);
  EXPECT_EQ(Coverage(cut, 66, 40), 0u);
}

TEST(Stroke, HairlinesAndThinLinesAreOnePixelWide) {
  for (double width : {0.0, 0.3}) {
    PixelBuffer b = Draw({{10, 20.5}, {50, 20.5}}, Style(width, Cap::None));
    EXPECT_EQ(Coverage(b, 30, 20), 255u) << width;
    EXPECT_EQ(Coverage(b, 30, 19), 0u) << width;
    EXPECT_EQ(Coverage(b, 30, 21), 0u) << width;
  }
  // A hairline stays one pixel under a matrix that would widen a real line.
  PixelBuffer scaled = Draw({{5, 10.25}, {25, 10.25}}, Style(0, Cap::None), false, Matrix::Scale(2, 2));
  EXPECT_EQ(Coverage(scaled, 30, 20), 255u);
  EXPECT_EQ(Coverage(scaled, 30, 21), 0u);
}

TEST(Stroke, WidthScalesWithTheMatrixAsTheScalingModeSays) {
  Matrix m = Matrix::Scale(2, 4);
  struct Row {
    StrokeStyle::Scaling scaling;
    double width;
  } rows[] = {{StrokeStyle::Scaling::Both, 30},
              {StrokeStyle::Scaling::VerticalOnly, 40},
              {StrokeStyle::Scaling::HorizontalOnly, 20},
              {StrokeStyle::Scaling::None, 10}};
  for (const Row& r : rows) {
    StrokeStyle s = Style(10, Cap::None);
    s.scaling = r.scaling;
    EXPECT_DOUBLE_EQ(DeviceStrokeWidth(s, m), r.width) << int(r.scaling);
    EXPECT_NEAR(DeviceStrokeWidth(s, m.Then(Matrix::Rotate(0.7))), r.width, 1e-9) << "rotated";
  }
  StrokeStyle none = Style(10, Cap::None);
  none.scaling = StrokeStyle::Scaling::None;
  PixelBuffer b = Draw({{5, 5}, {20, 5}}, none, false, Matrix::Scale(3, 3));  // device y = 15, 10 wide
  EXPECT_EQ(Coverage(b, 30, 10), 255u);
  EXPECT_EQ(Coverage(b, 30, 9), 0u);
}

TEST(Stroke, ClosedOutlinesAreRingsJoinedAtTheirStart) {
  PixelBuffer b = Draw({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, Style(4, Cap::Round, Join::Miter), true);
  EXPECT_EQ(Coverage(b, 30, 30), 0u);    // inside the ring
  EXPECT_EQ(Coverage(b, 10, 30), 255u);  // the closing side
  EXPECT_EQ(Coverage(b, 8, 8), 255u);    // the miter at the start corner
  EXPECT_EQ(Coverage(b, 7, 7), 0u);
  // Closing a single line makes it go there and back: round joins at both ends, edges anti-aliased.
  PixelBuffer there = Draw({{20, 20.5}, {50, 20.5}}, Style(10, Cap::None), true);
  EXPECT_EQ(Coverage(there, 53, 20), 255u);
  EXPECT_NEAR(int(Coverage(there, 30, 25)), 128, 1);
}

TEST(Stroke, AZeroLengthLineIsADotByItsCap) {
  EXPECT_EQ(Coverage(Draw({{40, 40}, {40, 40}}, Style(10, Cap::Round)), 40, 40), 255u);
  EXPECT_EQ(Coverage(Draw({{40, 40}, {40, 40}}, Style(10, Cap::Round)), 35, 35), 0u);
  EXPECT_EQ(Coverage(Draw({{40, 40}, {40, 40}}, Style(10, Cap::Square)), 35, 35), 255u);
  EXPECT_EQ(Coverage(Draw({{40, 40}, {40, 40}}, Style(10, Cap::None)), 40, 40), 0u);
}

}  // namespace
}  // namespace parlo::render

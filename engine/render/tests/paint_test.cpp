// Paint sources: the gradient ramp and its geometry for each kind and spread, and bitmap fills with
// their wrap, filter and colour transform, checked at chosen pixels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/bitmap_paint.h"
#include "engine/render/gradient_paint.h"

namespace parlo::render {
namespace {

uint32_t ShadeOne(const Paint& paint, int32_t x, int32_t y) {
  uint32_t c = 0;
  paint.Shade(x, y, 1, &c);
  return c;
}

const GradientStop kBlackToWhite[] = {{0, 0xFF000000}, {255, 0xFFFFFFFF}};

TEST(GradientRamp, InterpolatesStraightColoursInRgbOrLinearRgb) {
  GradientPaint rgb({}, kBlackToWhite, Matrix{});
  EXPECT_EQ(rgb.RampAt(0), 0xFF000000u);
  EXPECT_EQ(rgb.RampAt(255), 0xFFFFFFFFu);
  EXPECT_EQ(rgb.RampAt(51), 0xFF333333u);
  Gradient linear;
  linear.interpolation = Gradient::Interpolation::LinearRgb;
  GradientPaint light(linear, kBlackToWhite, Matrix{});
  // Half way in linear light is 0.5, which is 188 in sRGB.
  EXPECT_EQ(light.RampAt(128) & 0xFF, 188u);
  EXPECT_EQ(light.RampAt(255), 0xFFFFFFFFu);

  // Alpha is interpolated with the colour, and the result premultiplied.
  const GradientStop fade[] = {{0, 0xFFFF0000}, {255, 0x00FF0000}};
  GradientPaint faded({}, fade, Matrix{});
  EXPECT_EQ(faded.RampAt(255), 0u);
  EXPECT_EQ(faded.RampAt(85), Premultiply(0xAAFF0000));
}

TEST(GradientRamp, StopsOutsideTheRatiosHoldTheirEndsAndARatioNotPastTheLastMovesOnePast) {
  const GradientStop three[] = {{64, 0xFFFF0000}, {128, 0xFF00FF00}, {100, 0xFF0000FF}};
  GradientPaint paint({}, three, Matrix{});
  EXPECT_EQ(paint.RampAt(0), 0xFFFF0000u);
  EXPECT_EQ(paint.RampAt(64), 0xFFFF0000u);
  EXPECT_EQ(paint.RampAt(96), 0xFF808000u);
  EXPECT_EQ(paint.RampAt(128), 0xFF00FF00u);  // each stop keeps an entry of its own:
  EXPECT_EQ(paint.RampAt(129), 0xFF0000FFu);  // the third one sits just past the second
  EXPECT_EQ(paint.RampAt(255), 0xFF0000FFu);
  // Stops at the end cannot move further: the last of them wins.
  const GradientStop ends[] = {{0, 0xFFFF0000}, {255, 0xFF00FF00}, {255, 0xFF0000FF}};
  EXPECT_EQ(GradientPaint({}, ends, Matrix{}).RampAt(255), 0xFF0000FFu);

  std::vector<GradientStop> many;
  for (int i = 0; i < 20; ++i) many.push_back({uint8_t(i * 10), i < 15 ? 0xFF000000 : 0xFFFFFFFF});
  EXPECT_EQ(GradientPaint({}, many, Matrix{}).RampAt(255), 0xFF000000u);  // the 16th stop on are ignored
  EXPECT_EQ(GradientPaint({}, {}, Matrix{}).Uniform(), 0u);
}

TEST(GradientRamp, TheColourTransformAppliesToTheStops) {
  ColorTransform redOnly{256, 0, 0, 256};
  GradientPaint paint({}, kBlackToWhite, Matrix{}, redOnly);
  EXPECT_EQ(paint.RampAt(255), 0xFFFF0000u);
}

// Gradient space x = -1 .. 1 over device x = 0 .. 200 on every row.
const Matrix kAcross = Matrix::Scale(100, 100).Then(Matrix::Translate(100, 50));

TEST(GradientGeometry, LinearSpreadsPadReflectAndRepeat) {
  struct Row {
    Gradient::Spread spread;
    int32_t x;
    uint32_t ratio;  // of the pixel centre x + 0.5 over 200 pixels
  } rows[] = {
      {Gradient::Spread::Pad, 0, 1},         {Gradient::Spread::Pad, 99, 127},
      {Gradient::Spread::Pad, 250, 255},     {Gradient::Spread::Pad, -30, 0},
      {Gradient::Spread::Repeat, 250, 64},   {Gradient::Spread::Repeat, -50, 192},
      {Gradient::Spread::Reflect, 250, 191}, {Gradient::Spread::Reflect, -50, 63},
      {Gradient::Spread::Reflect, 450, 64},
  };
  for (const Row& r : rows) {
    Gradient g;
    g.spread = r.spread;
    GradientPaint paint(g, kBlackToWhite, kAcross);
    EXPECT_EQ(ShadeOne(paint, r.x, 7), paint.RampAt(uint8_t(r.ratio))) << int(r.spread) << " at " << r.x;
  }
}

TEST(GradientGeometry, RadialAndFocalRatiosFollowTheDistanceToTheCircle) {
  Gradient radial;
  radial.kind = Gradient::Kind::Radial;
  GradientPaint circle(radial, kBlackToWhite, Matrix::Scale(100, 100).Then(Matrix::Translate(100.5, 100.5)));
  EXPECT_EQ(ShadeOne(circle, 100, 100), circle.RampAt(0));
  EXPECT_EQ(ShadeOne(circle, 150, 100), circle.RampAt(128));  // half the radius
  EXPECT_EQ(ShadeOne(circle, 100, 40), circle.RampAt(153));   // 0.6 of it, straight up
  EXPECT_EQ(ShadeOne(circle, 200, 100), circle.RampAt(255));

  Gradient focal = radial;
  focal.kind = Gradient::Kind::Focal;
  focal.focal = 0.5;
  GradientPaint lens(focal, kBlackToWhite, Matrix::Scale(100, 100).Then(Matrix::Translate(100.5, 100.5)));
  EXPECT_EQ(ShadeOne(lens, 150, 100), lens.RampAt(0));    // the focal point
  EXPECT_EQ(ShadeOne(lens, 175, 100), lens.RampAt(128));  // half way to the circle on the right
  EXPECT_EQ(ShadeOne(lens, 75, 100), lens.RampAt(128));   // and on the left, three times as far
  EXPECT_EQ(ShadeOne(lens, 100, 0), lens.RampAt(255));    // the circle above the centre
}

TEST(GradientGeometry, ASquashedMatrixPaintsTheLastStop) {
  GradientPaint flat({}, kBlackToWhite, Matrix::Scale(0, 5));
  EXPECT_EQ(flat.Uniform(), 0xFFFFFFFFu);
  EXPECT_EQ(ShadeOne(flat, 3, 3), 0xFFFFFFFFu);
}

// Pixels 0xA, 0xB / 0xC, 0xD (premultiplied) drawn ten times larger at (100, 100).
PixelBuffer TwoByTwo() {
  PixelBuffer image;
  image.Resize(2, 2);
  image.pixels = {0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0x80000040};
  return image;
}
const Matrix kTenfold = Matrix::Scale(10, 10).Then(Matrix::Translate(100, 100));

TEST(BitmapPaint, NearestPixelsRepeatOrContinueTheirEdges) {
  PixelBuffer image = TwoByTwo();
  BitmapPaint repeat(image, kTenfold, BitmapPaint::Wrap::Repeat, BitmapPaint::Filter::Nearest);
  BitmapPaint clip(image, kTenfold, BitmapPaint::Wrap::Clip, BitmapPaint::Filter::Nearest);
  struct Row {
    int32_t x, y;
    uint32_t repeated, clipped;
  } rows[] = {{105, 105, 0xFF0000AA, 0xFF0000AA}, {115, 105, 0xFF0000BB, 0xFF0000BB},
              {105, 119, 0xFF0000CC, 0xFF0000CC}, {125, 105, 0xFF0000AA, 0xFF0000BB},
              {95, 95, 0x80000040, 0xFF0000AA},   {140, 131, 0xFF0000CC, 0x80000040}};
  for (const Row& r : rows) {
    EXPECT_EQ(ShadeOne(repeat, r.x, r.y), r.repeated) << r.x << "," << r.y;
    EXPECT_EQ(ShadeOne(clip, r.x, r.y), r.clipped) << r.x << "," << r.y;
  }
}

TEST(BitmapPaint, SmoothingBlendsBetweenPixelCentres) {
  PixelBuffer image;
  image.Resize(2, 1);
  image.pixels = {0xFF000000, 0xFFFFFFFF};
  Matrix m = Matrix::Scale(10, 10);
  BitmapPaint smooth(image, m, BitmapPaint::Wrap::Clip, BitmapPaint::Filter::Smooth);
  EXPECT_EQ(ShadeOne(smooth, 2, 3), 0xFF000000u);  // left of the first centre: its edge colour
  uint32_t mid = ShadeOne(smooth, 9, 3) & 0xFF, later = ShadeOne(smooth, 12, 3) & 0xFF;
  EXPECT_NEAR(int(mid), 115, 2);  // 0.45 of the way from centre to centre
  EXPECT_NEAR(int(later), 191, 2);
  EXPECT_EQ(ShadeOne(smooth, 17, 3), 0xFFFFFFFFu);
  BitmapPaint wrapped(image, m, BitmapPaint::Wrap::Repeat, BitmapPaint::Filter::Smooth);
  EXPECT_NEAR(int(ShadeOne(wrapped, 19, 3) & 0xFF), 140, 2);  // blends towards the first pixel again
}

TEST(BitmapPaint, ColourTransformAndEmptyImages) {
  PixelBuffer image = TwoByTwo();
  BitmapPaint dimmed(image, kTenfold, BitmapPaint::Wrap::Clip, BitmapPaint::Filter::Nearest,
                     ColorTransform{256, 256, 256, 128});
  EXPECT_EQ(ShadeOne(dimmed, 105, 105), 0x7F000055u);
  PixelBuffer none;
  BitmapPaint empty(none, kTenfold, BitmapPaint::Wrap::Repeat, BitmapPaint::Filter::Smooth);
  EXPECT_EQ(empty.Uniform(), 0u);
  BitmapPaint squashed(image, Matrix::Scale(1, 0), BitmapPaint::Wrap::Repeat, BitmapPaint::Filter::Smooth);
  EXPECT_EQ(ShadeOne(squashed, 1, 1), 0u);
}

}  // namespace
}  // namespace parlo::render

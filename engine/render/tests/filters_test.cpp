// The filters on tiny layers with pixels worked out by hand, and the reader of filter lists.
#include "engine/swf/filters.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/render/blur.h"
#include "engine/render/filter_stack.h"

namespace parlo::render {
namespace {

using swf::Filter;

// The vector replaces the storage that Resize made, so its length has to equal width times height;
// a height of 1 ensures that.
PixelBuffer Row(std::vector<uint32_t> pixels) {
  PixelBuffer b;
  b.Resize(int32_t(pixels.size()), 1);
  b.pixels = std::move(pixels);
  return b;
}

TEST(Filters, BoxBlurSpreadsEvenlyAndKeepsItsSum) {
  PixelBuffer b = Row({0, 0, 0xFFFFFFFF, 0, 0});
  BoxBlur(b, 3, 1, 1);
  // 255 shared by a box of three is 85, or 0x55, in each channel.
  EXPECT_EQ(b.pixels, (std::vector<uint32_t>{0, 0x55555555, 0x55555555, 0x55555555, 0}));
  // Two passes of an even box lean one way then the other: the picture does not drift.
  b = Row({0, 0, 0xFF000000, 0, 0});
  // The first pass averages each pixel with its left neighbour, giving 0x80 at 2 and 3 (127.5
  // rounded up). The second averages with the right neighbour, giving 0x40, 0x80, 0x40 centred on
  // pixel 2 again.
  BoxBlur(b, 2, 1, 2);
  EXPECT_EQ(b.pixels, (std::vector<uint32_t>{0, 0x40000000, 0x80000000, 0x40000000, 0}));
  EXPECT_EQ(BlurReach(BoxWidth(4), 2), 4);
  EXPECT_EQ(BlurReach(BoxWidth(0.5), 3), 0);
}

TEST(Filters, BoxBlurMatchesAPlainAverage) {
  std::mt19937 random(3);
  Surface<uint8_t> row;
  row.Resize(300, 1);
  // About half the values are 255, so the sums run high and still change from pixel to pixel.
  for (uint8_t& v : row.pixels) v = uint8_t(random() % 2 ? 255 : random());
  // One odd box, one even, and one so wide that most of its positions in a row of 300 hang over an
  // edge.
  for (int32_t box : {3, 16, 255}) {
    Surface<uint8_t> blurred = row;
    BoxBlur(blurred, box, 1, 1);
    int32_t before = box / 2;  // an even box leans left on the first pass
    for (int32_t x = 0; x < row.width; ++x) {
      uint32_t sum = 0;
      // Pixels outside the row count as 0 while the divisor stays the full box, so the blur fades
      // towards the ends.
      for (int32_t k = x - before; k < x - before + box; ++k)
        if (k >= 0 && k < row.width) sum += row.pixels[size_t(k)];
      // Adding half the box rounds to the nearest: a lone 255 in a box of 16 gives (255 + 8) / 16
      // = 16.
      ASSERT_EQ(blurred.pixels[size_t(x)], (sum + box / 2) / box) << "box " << box << " at " << x;
    }
  }
}

// With no blur the shadow is the object's exact silhouette, moved by one pixel. Angle, strength
// and the flags keep their defaults, and the expected rows rely on them: the shadow falls to the
// right and the object is shown.
Filter Shadow(Filter::Kind kind) {
  Filter f;
  f.kind = kind;
  f.blurX = f.blurY = 0;
  f.distance = 1;
  f.color = {0, 0, 0, 255};
  return f;
}

TEST(Filters, ShadowsAndGlows) {
  const uint32_t W = 0xFFFFFFFF, K = 0xFF000000;
  Filter shadow = Shadow(Filter::Kind::DropShadow);
  Filter knockout = shadow, hidden = shadow, inner = shadow;
  knockout.knockout = true;
  hidden.compositeSource = false;
  inner.inner = true;
  Filter glow = Shadow(Filter::Kind::Glow);
  glow.color = {255, 0, 0, 255};
  glow.blurX = 3;
  glow.distance = 0;  // glows have none
  // Copied only after the glow's colour, blur and distance are set, so that it differs in the one
  // flag.
  Filter innerGlow = glow;
  innerGlow.inner = true;
  Filter gradient = glow;
  gradient.kind = Filter::Kind::GradientGlow;
  gradient.colors = {{0, 0, 0, 0}, {0, 0, 255, 255}};
  gradient.ratios = {0, 255};
  struct Case {
    const char* name;
    Filter filter;
    std::vector<uint32_t> in, expected;
  } cases[] = {
      {"drop shadow one pixel along the angle", shadow, {0, W, W, 0, 0}, {0, W, W, K, 0}},
      {"knocked out: the shadow without the object", knockout, {0, W, W, 0, 0}, {0, 0, 0, K, 0}},
      {"hidden object: the shadow alone", hidden, {0, W, W, 0, 0}, {0, 0, K, K, 0}},
      {"inner: over the object where the moved hole falls", inner, {0, W, W, 0, 0}, {0, K, W, 0, 0}},
      {"inner glow: what lies beyond the layer is outside the shape too",
       innerGlow,
       {W, W, W},
       {0xFFFFAAAA, W, 0xFFFFAAAA}},
      {"glow: a blurred red halo under the object", glow, {0, 0, W, 0, 0}, {0, 0x55550000, W, 0x55550000, 0}},
      {"gradient glow: its ramp (straight colours) at the halo's strength",
       gradient,
       {0, 0, W, 0, 0},
       {0, 0x5500001C, W, 0x5500001C, 0}},
  };
  // In the inner glow, one of the three pixels under the box at each end is outside, so red covers
  // 85 of 255 and green and blue drop to 170, or 0xAA. In the gradient glow the halo's 85 picks a
  // ramp colour with alpha 85 and straight blue 85, which premultiplies to 85 * 85 / 255 = 28, or
  // 0x1C.
  for (const Case& c : cases) {
    PixelBuffer b = Row(c.in);
    ApplyFilters({c.filter}, {}, b);
    EXPECT_EQ(b.pixels, c.expected) << c.name;
  }
}

TEST(Filters, BevelsLightOneSideAndShadeTheOther) {
  const uint32_t G = 0xFF808080, L = 0xFFFFFFFF, S = 0xFF000000;
  Filter bevel;
  bevel.kind = Filter::Kind::Bevel;
  bevel.distance = 1;
  bevel.angle = 0;  // the light from the left
  bevel.color = {0, 0, 0, 255};
  bevel.highlight = {255, 255, 255, 255};
  bevel.inner = true;
  // The copies start as inner bevels, so the outer and full ones have to clear that flag; the
  // knocked out one keeps it.
  Filter outer = bevel, full = bevel, knockout = bevel;
  outer.inner = false;
  full.inner = false;
  full.onTop = true;
  knockout.knockout = true;
  struct Case {
    const char* name;
    Filter filter;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"inner", bevel, {0, 0, L, G, S, 0, 0}},
      {"outer", outer, {0, L, G, G, G, S, 0}},
      {"full", full, {0, L, L, G, S, S, 0}},
      {"inner knocked out", knockout, {0, 0, L, 0, S, 0, 0}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because ApplyFilters changes the buffer in place.
    PixelBuffer b = Row({0, 0, G, G, G, 0, 0});
    ApplyFilters({c.filter}, {}, b);
    EXPECT_EQ(b.pixels, c.expected) << c.name;
  }
}

TEST(Filters, ColorMatrixAndConvolution) {
  Filter swap;
  swap.kind = Filter::Kind::ColorMatrix;
  // Four rows of five, for red, green, blue and alpha: each has four multipliers and then an
  // amount added on the 0 to 255 scale. Alpha becomes 255 - 128 = 127, or 0x7F.
  swap.matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, -128};
  PixelBuffer b = Row({0xFF102030});
  ApplyFilters({swap}, {}, b);
  EXPECT_EQ(b.pixels[0], Premultiply(0x7F302010)) << "red and blue swapped, alpha less 128";

  Filter average;
  average.kind = Filter::Kind::Convolution;
  average.matrixX = 3;
  average.matrixY = 1;
  average.matrix = {1, 1, 1};
  average.divisor = 3;
  average.preserveAlpha = true;
  b = Row({0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
  ApplyFilters({average}, {}, b);
  EXPECT_EQ(b.pixels[1], 0xFFAAAAAAu);
  // The left edge repeats itself: (255 + 255 + 0) / 3 = 170. A black outside would give 85
  // instead.
  EXPECT_EQ(b.pixels[0], 0xFFAAAAAAu) << "edges clamp";
  // Clamping is on until here by default. With it off, the black default colour stands in for the
  // missing neighbour: (0 + 255 + 255) / 3 = 170, where a repeated edge would have given 255.
  average.clamp = false;
  average.color = {0, 0, 0, 255};
  b = Row({0xFFFFFFFF, 0xFFFFFFFF});
  ApplyFilters({average}, {}, b);
  EXPECT_EQ(b.pixels[0], 0xFFAAAAAAu) << "outside is the default colour";
}

TEST(Filters, ReachGrowsWithBlurDistanceAndScale) {
  Filter shadow = Shadow(Filter::Kind::DropShadow);
  shadow.blurX = shadow.blurY = 4;
  shadow.distance = 4;
  shadow.passes = 1;
  FilterReach r = ReachOf({shadow}, {2, 2});  // a box of 8 reaches 4; 8 pixels to the right
  // The offset widens only the side the shadow moves towards: right is 4 + 8, while left keeps the
  // blur's 4 rather than shrinking.
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.bottom, 4);
  shadow.inner = true;
  r = ReachOf({shadow}, {2, 2});
  EXPECT_EQ(r.right, 0) << "an inner shadow stays within";
}

TEST(FilterReader, ReadsEachKindAndRefusesShortOrUnknown) {
  // A drop shadow (red, blur 4 x 2, angle 0, distance 1.5, strength 2, knockout, 3 passes),
  // then a colour matrix of 20 zeros.
  std::vector<uint8_t> list = {
      2, 0, 255, 0, 0, 255, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 2, 0x40 | 0x20 | 3, 6};
  // The matrix is 20 floats of 4 bytes each. In the bytes above, lengths are little-endian 16.16
  // numbers, so 0, 0x80, 1, 0 is 1.5; strength is 8.8, so 0, 2 is 2. The low bits of the flag byte
  // hold the passes.
  list.resize(list.size() + 80, 0);
  std::vector<Filter> filters = swf::ReadFilters(list);
  ASSERT_EQ(filters.size(), 2u);
  const Filter& f = filters[0];
  EXPECT_EQ(f.kind, Filter::Kind::DropShadow);
  EXPECT_EQ(f.color, (swf::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(f.blurX, 4);
  EXPECT_EQ(f.blurY, 2);
  EXPECT_EQ(f.distance, 1.5);
  EXPECT_EQ(f.strength, 2);
  EXPECT_TRUE(f.knockout && f.compositeSource && !f.inner);
  EXPECT_EQ(f.passes, 3);
  EXPECT_EQ(filters[1].kind, Filter::Kind::ColorMatrix);
  EXPECT_EQ(filters[1].matrix.size(), 20u);

  // A bevel: movies store its highlight before its shadow; full (on top), 2 passes.
  std::vector<uint8_t> bevel = {1, 3, 255, 0, 0, 255, 0, 0, 255, 255};
  // Blur x, blur y, angle and distance, 4 bytes each, all zero.
  bevel.resize(bevel.size() + 16, 0);
  bevel.insert(bevel.end(), {0, 1, 0x20 | 0x10 | 2});
  filters = swf::ReadFilters(bevel);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].highlight, (swf::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(filters[0].color, (swf::Rgba{0, 0, 255, 255}));
  EXPECT_TRUE(filters[0].onTop && !filters[0].inner);
  EXPECT_EQ(filters[0].passes, 2);

  // Only the last byte of the colour matrix is missing, yet the complete drop shadow before it is
  // dropped too: a list is read whole or not at all.
  std::vector<uint8_t> cut(list.begin(), list.end() - 1);
  EXPECT_TRUE(swf::ReadFilters(cut).empty()) << "cut short";
  // Kinds run from 0 to 7, so 8 is the first unknown one.
  EXPECT_TRUE(swf::ReadFilters(std::vector<uint8_t>{1, 8}).empty()) << "unknown kind";
  // A convolution whose matrix claims more than the bytes hold.
  EXPECT_TRUE(swf::ReadFilters(std::vector<uint8_t>{1, 5, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}).empty());
}

TEST(FilterReader, ReadsBackWhatScriptsWrite) {
  using K = Filter::Kind;
  std::vector<Filter> all(8);
  // The index doubles as the kind, so each of the eight is written once. Whole filters are
  // compared at the end, so a field is set only where its kind stores it; set elsewhere, it could
  // not come back.
  for (size_t i = 0; i < all.size(); ++i) {
    Filter& f = all[i];
    f.kind = K(i);
    bool gradient = f.kind == K::GradientGlow || f.kind == K::GradientBevel;
    bool shadowKind = gradient || f.kind == K::DropShadow || f.kind == K::Glow || f.kind == K::Bevel;
    if (f.kind == K::Convolution) {
      f.matrixX = 3, f.matrixY = 1, f.matrix = {1, 2, 1}, f.divisor = 4, f.bias = 0.5f;
      f.color = {0, 0, 0, 0};
      f.preserveAlpha = true;
      continue;
    }
    if (f.kind == K::ColorMatrix) {
      f.matrix.assign(20, 0.25f);
      continue;
    }
    // 4.5, like 0.5 and -3 below, is exact in binary fixed point; a value such as 0.1 would come
    // back rounded and fail the comparison.
    f.blurX = 4.5, f.blurY = 2, f.passes = 3;
    if (!shadowKind) continue;
    // In 8.8 this is 51200, above the 32767 of a signed 16-bit field.
    f.strength = 200;  // past what a signed field holds
    f.inner = true;
    f.compositeSource = false;
    // The comma keeps both assignments under the one condition; glows store neither angle nor
    // distance.
    if (f.kind != K::Glow && f.kind != K::GradientGlow) f.angle = 0.5, f.distance = -3;
    if (gradient)
      f.colors = {{0, 0, 0, 0}, {255, 0, 0, 255}}, f.ratios = {0, 255};
    else
      f.color = {1, 2, 3, 128};
    if (f.kind == K::Bevel) f.highlight = {9, 8, 7, 6};
    if (f.kind == K::Bevel || f.kind == K::GradientBevel) f.onTop = true;
  }
  EXPECT_EQ(swf::ReadFilters(swf::WriteFilters(all)), all);
}

}  // namespace
}  // namespace parlo::render

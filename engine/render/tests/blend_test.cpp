// Every blend mode on single premultiplied pixels, worked out by hand, and the invariant that
// every mode keeps colour channels within alpha.
#include "engine/render/blend.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/render/color.h"
#include "engine/render/layer.h"

namespace parlo::render {
namespace {

// Products are divided by 255 and rounded. In the first row the source's alpha of 128 leaves
// 127/255 of the destination, so blue 0xFF becomes 0x7F beside the source's red 0x80. The overlay
// and hardlight rows swap destination and source and expect the same result.
TEST(Blend, EachModeOnOnePixel) {
  using M = BlendMode;
  struct Row {
    const char* name;
    M mode;
    uint32_t dst, src, expected;
  } rows[] = {
      {"normal, half a source", M::Normal, 0xFF0000FF, 0x80800000, 0xFF80007F},
      {"layer is normal", M::Layer, 0xFF0000FF, 0x80800000, 0xFF80007F},
      {"multiply", M::Multiply, 0xFF808080, 0xFF4080FF, 0xFF204080},
      {"multiply onto nothing keeps the source", M::Multiply, 0, 0x80400000, 0x80400000},
      {"screen", M::Screen, 0xFF808080, 0xFF4080FF, 0xFFA0C0FF},
      {"lighten", M::Lighten, 0xFF408020, 0xFF8040FF, 0xFF8080FF},
      {"darken", M::Darken, 0xFF408020, 0xFF8040FF, 0xFF404020},
      {"difference", M::Difference, 0xFF408020, 0xFF8040FF, 0xFF4040DF},
      {"add saturates", M::Add, 0xFF808080, 0xFF4080FF, 0xFFC0FFFF},
      {"subtract stops at black", M::Subtract, 0xFF808080, 0xFF4080FF, 0xFF400000},
      {"subtract takes a half-covered source away whole", M::Subtract, 0xFF808080, 0x80404040, 0xFF404040},
      {"invert ignores the source's colour", M::Invert, 0xFF204060, 0xFF123456, 0xFFDFBF9F},
      {"alpha keeps the destination as far as the source is opaque", M::Alpha, 0xFF8040FF, 0x80000000,
       0x80402080},
      {"erase takes it away as far", M::Erase, 0xFF8040FF, 0x80000000, 0x7F40207F},
      {"overlay follows the destination", M::Overlay, 0xFF40C000, 0xFF404040, 0xFF20A100},
      {"hardlight follows the source", M::Hardlight, 0xFF404040, 0xFF40C000, 0xFF20A100},
  };
  for (const Row& r : rows) EXPECT_EQ(BlendPixel(r.mode, r.dst, r.src), r.expected) << r.name;
}

// 14 is the highest number with a mode of its own; 0 and the first number past the end both fall
// back to Normal.
TEST(Blend, StoredNumbers) {
  EXPECT_EQ(BlendModeOf(0), BlendMode::Normal);
  EXPECT_EQ(BlendModeOf(3), BlendMode::Multiply);
  EXPECT_EQ(BlendModeOf(14), BlendMode::Hardlight);
  EXPECT_EQ(BlendModeOf(15), BlendMode::Normal);
}

TEST(Blend, EveryModeKeepsPixelsPremultiplied) {
  std::mt19937 random(7);
  // Each channel is drawn from 0 to alpha inclusive, so the inputs are valid premultiplied pixels;
  // an alpha of 0 gives a wholly clear one. The fixed seed lets a failure be repeated.
  auto pixel = [&] {
    uint32_t a = random() % 256;
    return Argb(a, random() % (a + 1), random() % (a + 1), random() % (a + 1));
  };
  for (int mode = 1; mode <= 14; ++mode)
    for (int i = 0; i < 2000; ++i) {
      uint32_t out = BlendPixel(BlendMode(mode), pixel(), pixel());
      uint32_t a = AlphaOf(out);
      ASSERT_TRUE(RedOf(out) <= a && GreenOf(out) <= a && BlueOf(out) <= a)
          << "mode " << mode << std::hex << out;
    }
}

TEST(Blend, LayerLandsAtItsPlaceThroughTheMask) {
  PixelBuffer target;
  target.Resize(4, 1);
  target.Fill(0xFF808080);
  Layer layer;
  // The layer spans x = 2 to 5 on a target 4 wide, so only two of its columns can land. The mask
  // blocks x = 3, which leaves x = 2 as the one pixel multiplied, with the same numbers as the
  // table's multiply row.
  layer.Reset({2, 0, 6, 1});  // reaches past the target's right edge
  layer.pixels.Fill(0xFF4080FF);
  MaskLayer mask;
  mask.Resize(4, 1);
  mask.Fill(255);
  mask.pixels[3] = 0;
  BlendLayer(target, layer, BlendMode::Multiply, &mask);
  EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0xFF808080, 0xFF808080, 0xFF204080, 0xFF808080}));
  // The alpha mode changes the target only where the layer covers it.
  target.Fill(0xFF808080);
  layer.Reset({1, 0, 3, 1});
  // Two pixels for the 2 x 1 rectangle just set. The first halves the target at x = 1 to
  // 0x80404040. The second is clear, and the target at x = 2 must survive although it lies within
  // the layer's bounds.
  layer.pixels.pixels = {0x80000000, 0};
  BlendLayer(target, layer, BlendMode::Alpha, nullptr);
  EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0xFF808080, 0x80404040, 0xFF808080, 0xFF808080}));
}

}  // namespace
}  // namespace parlo::render

// Layers in the display-tree walk: which objects get one, what blend modes blend with, filters
// placed and sized on the stage, and cached objects put at whole pixels.
#include <gtest/gtest.h>

#include "engine/render/tests/stage_scene.h"

namespace parlo::render {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

TEST(StageEffects, ALayeredClipsAlphaAppliesToTheGroup) {
  for (bool layered : {false, true}) {
    Scene s;
    stage::DisplayObject* clip = s.Place(3, 1, 0, 0);
    clip->colorTransform.alphaMult = 128;
    if (layered) clip->blendMode = uint8_t(BlendMode::Layer);
    s.Place(1, 1, 0, 0, clip->AsContainer());  // red 0..10
    s.Place(2, 2, 5, 0, clip->AsContainer());  // blue 5..15, over it
    PixelBuffer p = s.Draw();
    // In a group the blue hides the red beneath it; otherwise each is half transparent alone.
    EXPECT_EQ(p.At(7, 5) == p.At(12, 5), layered) << "layered " << layered;
  }
}

TEST(StageEffects, BlendModesBlendWithWhatTheirLayerHolds) {
  struct Case {
    const char* name;
    BlendMode child, parent;
    uint32_t overlap;  // where the blue child lies over the red square
  } cases[] = {
      {"multiply", BlendMode::Multiply, BlendMode::Normal, 0xFF000000},
      {"difference", BlendMode::Difference, BlendMode::Normal, 0xFFFF00FF},
      {"erase within a layer group shows the stage beneath", BlendMode::Erase, BlendMode::Layer, kWhite},
      {"erase outside one does nothing", BlendMode::Erase, BlendMode::Normal, kRed},
      {"alpha within a layer group keeps only what the child covers", BlendMode::Alpha, BlendMode::Layer,
       kRed},
  };
  for (const Case& c : cases) {
    Scene s;
    stage::DisplayObject* clip = s.Place(3, 1, 0, 0);
    clip->blendMode = uint8_t(c.parent);
    s.Place(1, 1, 0, 0, clip->AsContainer());
    s.Place(2, 2, 5, 0, clip->AsContainer())->blendMode = uint8_t(c.child);
    PixelBuffer p = s.Draw();
    EXPECT_EQ(p.At(7, 5), c.overlap) << c.name;
    EXPECT_EQ(p.At(2, 5), kRed) << c.name << ", red alone";
  }
}

TEST(StageEffects, FiltersReachPastTheObjectAndGrowWithTheStage) {
  // A black drop shadow 4 pixels to the right, unblurred.
  std::vector<uint8_t> shadow = {1, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0,   0,
                                 0, 0, 0, 0, 0, 0,   0, 4, 0, 0, 1, 0x21};
  for (int32_t scale : {1, 2}) {
    Scene s;
    s.Place(1, 1, 2, 2)->filters = shadow;  // red 2..12
    PixelBuffer p = s.Draw(40 * scale);
    EXPECT_EQ(p.At(11 * scale, 5 * scale), kRed);
    EXPECT_EQ(p.At(15 * scale, 5 * scale), 0xFF000000u) << "scale " << scale;
    EXPECT_EQ(p.At(17 * scale, 5 * scale), kWhite) << "scale " << scale;
  }
}

TEST(StageEffects, AScrollRectangleShowsItsPartAtTheOrigin) {
  Scene s;
  stage::DisplayObject* clip = s.Place(3, 1, 20, 20);
  s.Place(1, 1, 0, 0, clip->AsContainer());       // red 0..10 inside
  s.Place(2, 2, 6, 0, clip->AsContainer());       // blue 6..16 inside
  clip->scrollRect = swf::Rect{80, 160, 0, 100};  // x 4..8, y 0..5
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(21, 22), kRed);    // inside 5
  EXPECT_EQ(p.At(23, 22), kBlue);   // inside 7
  EXPECT_EQ(p.At(25, 22), kWhite);  // past the rectangle's width
  EXPECT_EQ(p.At(21, 26), kWhite);  // and its height
  EXPECT_EQ(p.At(19, 22), kWhite);  // and before its origin
}

TEST(StageEffects, CachedObjectsLandOnWholePixels) {
  for (bool cached : {false, true}) {
    Scene s;
    stage::DisplayObject* square = s.Place(1, 1, 2.4, 2);  // red 2.4..12.4
    square->cacheAsBitmap = cached;
    PixelBuffer p = s.Draw();
    if (cached) {
      EXPECT_EQ(p.At(2, 5), kRed);
      EXPECT_EQ(p.At(12, 5), kWhite);
    } else {
      EXPECT_NE(p.At(2, 5), kRed);
      EXPECT_NE(p.At(12, 5), kWhite);
    }
  }
}

}  // namespace
}  // namespace parlo::render

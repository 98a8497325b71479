// Layers in the display-tree walk: which objects get one, what blend modes blend with, filters
// placed and sized on the stage, and cached objects put at whole pixels.
#include <gtest/gtest.h>

#include "engine/render/stage_renderer.h"
#include "engine/stage/stage.h"

namespace parlo::render {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

swf::Edge E(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  swf::Edge e;
  e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
  e.cx = (x0 + x1) / 2, e.cy = (y0 + y1) / 2;
  e.fill1 = 1;
  return e;
}

// A solid square of 10 pixels from the origin.
swf::ShapeDefinition Square(swf::Rgba color) {
  swf::ShapeDefinition s;
  s.fills.push_back({});
  s.fills[0].color = color;
  s.edges = {E(0, 0, 200, 0), E(200, 0, 200, 200), E(200, 200, 0, 200), E(0, 200, 0, 0)};
  s.bounds = {0, 200, 0, 200};  // a layer is as large as what it holds
  return s;
}

// A 40 x 40 pixel stage; characters: 1 a red square, 2 a blue one, 3 an empty sprite.
struct Scene {
  std::shared_ptr<swf::Movie> movie = std::make_shared<swf::Movie>();
  stage::Stage stage;
  stage::MovieClip* root = nullptr;

  Scene() {
    movie->frameRect = {0, 800, 0, 800};
    movie->frames.push_back({});
    movie->characters[1] = swf::Character{1, 2, Square({255, 0, 0, 255})};
    movie->characters[2] = swf::Character{2, 2, Square({0, 0, 255, 255})};
    swf::SpriteDefinition sprite;
    sprite.frames.push_back({});
    movie->characters[3] = swf::Character{3, 39, sprite};
    root = stage.LoadLevel(0, movie);
    stage.RunFrame(false);
  }
  stage::DisplayObject* Place(uint16_t id, int32_t depth, double x, double y, stage::DisplayObject* parent = nullptr) {
    stage::DisplayObject* o = stage.PlaceByScript(parent ? *parent->AsContainer() : *root, id, depth, u"");
    EXPECT_NE(o, nullptr);
    o->matrix.tx = x * 20;
    o->matrix.ty = y * 20;
    return o;
  }
  PixelBuffer Draw(int32_t size = 40) {
    PixelBuffer target;
    target.Resize(size, size);
    target.Fill(kWhite);
    StageRenderer renderer;
    renderer.Draw(stage, stage::PlaceStage(movie->frameRect, stage::ScaleMode::ShowAll, 0, size, size), target);
    return target;
  }
};

TEST(StageEffects, ALayeredClipsAlphaAppliesToTheGroup) {
  for (bool layered : {false, true}) {
    Scene s;
    stage::DisplayObject* clip = s.Place(3, 1, 0, 0);
    clip->colorTransform.alphaMult = 128;
    if (layered) clip->blendMode = uint8_t(BlendMode::Layer);
    s.Place(1, 1, 0, 0, clip);  // red 0..10
    s.Place(2, 2, 5, 0, clip);  // blue 5..15, over it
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
      {"alpha within a layer group keeps only what the child covers", BlendMode::Alpha, BlendMode::Layer, kRed},
  };
  for (const Case& c : cases) {
    Scene s;
    stage::DisplayObject* clip = s.Place(3, 1, 0, 0);
    clip->blendMode = uint8_t(c.parent);
    s.Place(1, 1, 0, 0, clip);
    s.Place(2, 2, 5, 0, clip)->blendMode = uint8_t(c.child);
    PixelBuffer p = s.Draw();
    EXPECT_EQ(p.At(7, 5), c.overlap) << c.name;
    EXPECT_EQ(p.At(2, 5), c.child == BlendMode::Alpha ? kWhite : kRed) << c.name << ", red alone";
  }
}

TEST(StageEffects, FiltersReachPastTheObjectAndGrowWithTheStage) {
  // A black drop shadow 4 pixels to the right, unblurred.
  std::vector<uint8_t> shadow = {1, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0x21};
  for (int32_t scale : {1, 2}) {
    Scene s;
    s.Place(1, 1, 2, 2)->filters = shadow;  // red 2..12
    PixelBuffer p = s.Draw(40 * scale);
    EXPECT_EQ(p.At(11 * scale, 5 * scale), kRed);
    EXPECT_EQ(p.At(15 * scale, 5 * scale), 0xFF000000u) << "scale " << scale;
    EXPECT_EQ(p.At(17 * scale, 5 * scale), kWhite) << "scale " << scale;
  }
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

// A small stage for the renderer's tests: a 40 x 40 pixel movie with two solid squares and an
// empty sprite, objects placed on it by script, drawn onto white.
#pragma once
#include <gtest/gtest.h>

#include "engine/render/stage_renderer.h"
#include "engine/stage/stage.h"

namespace parlo::render {

inline constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline swf::Edge E(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  swf::Edge e;
  e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
  e.cx = (x0 + x1) / 2, e.cy = (y0 + y1) / 2;
  e.fill1 = 1;
  return e;
}

inline std::vector<swf::Edge> Square(int32_t x, int32_t y, int32_t n) {
  return {E(x, y, x + n, y), E(x + n, y, x + n, y + n), E(x + n, y + n, x, y + n), E(x, y + n, x, y)};
}

// A solid square shape of `n` twips from the origin.
inline swf::ShapeDefinition SquareShape(int32_t n, swf::Rgba color) {
  swf::ShapeDefinition s;
  s.fills.push_back({});
  s.fills[0].color = color;
  s.edges = Square(0, 0, n);
  s.bounds = {0, n, 0, n};  // a layer is as large as what it holds
  return s;
}

struct Scene {
  std::shared_ptr<swf::Movie> movie = std::make_shared<swf::Movie>();
  stage::Stage stage;
  stage::MovieClip* root = nullptr;

  // A 40 x 40 pixel stage; characters: 1 a red square of 10 pixels, 2 a blue one, 3 a sprite.
  Scene() {
    movie->frameRect = {0, 800, 0, 800};
    movie->frames.push_back({});
    movie->characters[1] = swf::Character{1, 2, SquareShape(200, {255, 0, 0, 255})};
    movie->characters[2] = swf::Character{2, 2, SquareShape(200, {0, 0, 255, 255})};
    swf::SpriteDefinition sprite;
    sprite.frames.push_back({});
    movie->characters[3] = swf::Character{3, 39, sprite};
    root = stage.LoadLevel(0, movie);
    stage.RunFrame(false);
  }
  stage::DisplayObject* Place(uint16_t id, int32_t depth, double x, double y,
                              stage::Container* parent = nullptr) {
    stage::DisplayObject* o = stage.PlaceByScript(parent ? *parent : *root, id, depth, u"");
    EXPECT_NE(o, nullptr);
    o->matrix.tx = x * 20;
    o->matrix.ty = y * 20;
    return o;
  }
  PixelBuffer Draw(int32_t size = 40, stage::ScaleMode mode = stage::ScaleMode::ShowAll,
                   std::unique_ptr<BitmapSource> bitmaps = std::make_unique<DecodedBitmaps>()) {
    PixelBuffer target;
    target.Resize(size, size);
    target.Fill(kWhite);
    StageRenderer renderer(std::move(bitmaps));
    renderer.Draw(stage, stage::PlaceStage(movie->frameRect, mode, 0, size, size), target);
    return target;
  }
};

}  // namespace parlo::render

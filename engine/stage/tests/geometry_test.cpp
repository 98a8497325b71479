// Geometry of the stage: bounds in any space, hit tests on fill outlines and through masks, and
// the buttons the mouse finds and drives.
#include "engine/stage/geometry.h"

#include <gtest/gtest.h>

#include "engine/stage/stage.h"
#include "engine/swf/tests/swf_builder.h"
#include "engine/swf/tests/tag_bodies.h"

namespace parlo::stage {
namespace {

using namespace swf::testing;

swf::Edge Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill0, uint32_t fill1) {
  swf::Edge e;
  e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
  e.fill0 = fill0, e.fill1 = fill1;
  return e;
}

TEST(ShapeContains, FollowsTheFillsOutlineNotItsBox) {
  // A square 0..100 with a square hole 25..75 (the hole's edges have the fill on their other side),
  // and a curved bump to the right of x 100.
  swf::ShapeDefinition s;
  s.fills.resize(1);
  for (auto e : {Line(0, 0, 100, 0, 0, 1), Line(100, 100, 0, 100, 0, 1), Line(0, 100, 0, 0, 0, 1),
                 Line(25, 25, 25, 75, 0, 1), Line(25, 75, 75, 75, 0, 1), Line(75, 75, 75, 25, 0, 1),
                 Line(75, 25, 25, 25, 0, 1)})
    s.edges.push_back(e);
  swf::Edge bump = Line(100, 0, 100, 100, 0, 1);
  bump.curve = true;
  bump.cx = 200, bump.cy = 50;  // reaches x 150 at y 50
  s.edges.push_back(bump);
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{10, 10, true},  {50, 50, false}, {90, 50, true},  {140, 50, true},
               {140, 5, false}, {-1, 50, false}, {50, 101, false}};
  for (const Case& c : cases) EXPECT_EQ(ShapeContains(s, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Geometry, AMorphShapeIsHitWhereItIsAtItsRatio) {
  // A square of 100 twips that grows to 200.
  swf::MorphShapeDefinition m;
  m.fills.resize(1);
  auto square = [](int32_t n) {
    return std::vector<swf::Edge>{Line(0, 0, n, 0, 0, 1), Line(n, 0, n, n, 0, 1), Line(n, n, 0, n, 0, 1),
                                  Line(0, n, 0, 0, 0, 1)};
  };
  m.startEdges = square(100);
  m.endEdges = square(200);
  auto movie = std::make_shared<swf::Movie>();
  movie->frames.push_back({});
  movie->characters[1] = swf::Character{1, 46, m};
  Stage stage;
  MovieClip* root = stage.LoadLevel(0, movie);
  DisplayObject* morph = stage.PlaceByScript(*root, 1, 1, u"m");
  ASSERT_NE(morph, nullptr);
  EXPECT_FALSE(HitTest(*morph, 150, 150, true));
  morph->ratio = 65535;
  EXPECT_TRUE(HitTest(*morph, 150, 150, true));
  morph->ratio = 32768;  // halfway: 150 on a side
  EXPECT_TRUE(HitTest(*morph, 140, 140, true));
  EXPECT_FALSE(HitTest(*morph, 160, 140, true));
}

// A 100 x 100 twip square shape (1), a sprite (2) holding it at (1000, 0) scaled twice, placed at
// depth 5 at (200, 300); a mask at depth 1 covering depths up to 3, over a square at depth 2.
std::shared_ptr<const swf::Movie> Scene() {
  SwfBuilder inner;
  inner.Tag(26, PlaceObject2({.depth = 1, .character = 1, .translate = std::pair{1000, 0}, .scale = 2.0}));
  inner.ShowFrame();
  SwfBuilder b;
  b.Tag(2, RectShape(1, 100, 100)).Tag(39, Sprite(2, 1, inner.TagBytes()));
  b.Tag(26, PlaceObject2({.depth = 1, .character = 1, .translate = std::pair{0, 0}, .clipDepth = 3}));
  b.Tag(26, PlaceObject2({.depth = 2, .character = 1, .translate = std::pair{50, 0}}));
  b.Tag(26, PlaceObject2({.depth = 5, .character = 2, .translate = std::pair{200, 300}}));
  b.Tag(34, Button2(3, 1, {{0x0004, {0x50}}, {0x0008, {0x51}}}));
  b.Tag(26, PlaceObject2({.depth = 7, .character = 3, .translate = std::pair{5000, 5000}}));
  b.ShowFrame();
  std::u16string error;
  return swf::ParseMovie(b.Build(), error);
}

TEST(Geometry, BoundsInTheStageAndInAnotherObjectsSpace) {
  Stage stage;
  MovieClip* root = stage.LoadLevel(0, Scene());
  stage.RunFrame(false);
  DisplayObject* clip = root->ChildAt(5);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(LocalBounds(*clip), (Bounds{1000, 0, 1200, 200}));
  EXPECT_EQ(BoundsIn(*clip, nullptr), (Bounds{1200, 300, 1400, 500}));
  const DisplayObject* shape = clip->AsContainer()->ChildAt(1);
  EXPECT_EQ(BoundsIn(*shape, clip), (Bounds{1000, 0, 1200, 200}));
  EXPECT_EQ(BoundsIn(*clip, shape), (Bounds{0, 0, 100, 100}));
  EXPECT_TRUE(LocalBounds(*root).xMin == 0);
}

TEST(Geometry, HitTestsOnOutlinesThroughMasks) {
  Stage stage;
  MovieClip* root = stage.LoadLevel(0, Scene());
  stage.RunFrame(false);
  DisplayObject* masked = root->ChildAt(2);  // 50..150, under a mask of 0..100
  EXPECT_TRUE(HitTest(*masked, 120, 50, false));
  EXPECT_TRUE(HitTest(*masked, 120, 50, true));  // the object alone: its own fill
  EXPECT_TRUE(HitTest(*root, 80, 50, true));
  EXPECT_FALSE(HitTest(*root, 120, 50, true));  // outside the mask: the root does not see it
  EXPECT_TRUE(HitTest(*root, 1300, 400, true));
  EXPECT_FALSE(HitTest(*root, 1300, 600, true));
  masked->visible = false;
  EXPECT_FALSE(HitTest(*root, 80, 50, true));
}

TEST(Geometry, TheMouseFindsButtonsAndFiresTheirConditions) {
  struct Log : ScriptHost {
    std::vector<int> ran;
    void Run(const QueuedAction& a) override {
      if (a.kind == QueuedAction::Kind::ButtonEvent) ran.push_back(a.actions[0]);
    }
  } host;
  Stage stage;
  stage.SetScriptHost(&host);
  MovieClip* root = stage.LoadLevel(0, Scene());
  stage.RunFrame(false);
  auto* button = static_cast<Button*>(root->ChildAt(7));
  ASSERT_EQ(button->Children().size(), 1u);  // its up state's record
  const DisplayObject* shown = button->ChildAt(1);
  EXPECT_EQ(shown->CharacterId(), 1);
  EXPECT_EQ(MouseTarget(stage, 10, 10), nullptr);  // shapes and clips without handlers are no targets
  EXPECT_EQ(MouseTarget(stage, 5050, 5050), button);
  using K = InputEvent::Kind;
  EXPECT_TRUE(stage.MouseInput(K::MouseMove, 5050, 5050));
  EXPECT_EQ(button->state, Button::State::Over);
  stage.MouseInput(K::MouseDown, 5050, 5050);
  EXPECT_EQ(button->state, Button::State::Down);
  EXPECT_EQ(button->ChildAt(1), shown);  // the same record in every state: the same instance
  stage.MouseInput(K::MouseUp, 5050, 5050);
  EXPECT_EQ(button->state, Button::State::Over);
  stage.MouseInput(K::MouseDown, 5050, 5050);
  stage.MouseInput(K::MouseMove, 0, 0);  // dragged out
  stage.MouseInput(K::MouseUp, 0, 0);    // released outside: no release action
  EXPECT_EQ(button->state, Button::State::Up);
  EXPECT_EQ(host.ran, (std::vector<int>{0x50, 0x51, 0x50}));
  root->ChildAt(5)->AsClip()->wantsMouse = true;
  EXPECT_EQ(MouseTarget(stage, 1300, 400), root->ChildAt(5));
}

}  // namespace
}  // namespace parlo::stage

// Placement of the frame rectangle by scale and align mode, and the host's texts for them.
#include "engine/stage/stage_view.h"

#include <gtest/gtest.h>

namespace parlo::stage {
namespace {

// Each case places the same 2:1 stage in a view of w by h pixels, so a wrong frame comes from the
// mode or alignment under test. ShowAll takes the smaller ratio: in 400x400 the ratios are 2 and
// 4, so the frame is 400x200 and the spare 200 rows are split evenly. NoBorder takes the larger
// one, giving 800x400 with 200 columns hanging off each side.
TEST(StageView, PlacesTheFrameForEachScaleAndAlignMode) {
  // Stage rectangles are in twips, 20 to a pixel, ordered xMin, xMax, yMin, yMax.
  const swf::Rect stage{0, 200 * 20, 0, 100 * 20};  // 200 x 100 pixels
  struct Case {
    ScaleMode mode;
    int32_t align;
    int32_t w, h;
    // Expected edges are left, top, right, bottom in view pixels; they may be negative or lie past
    // the view.
    PixelRect frame;
  } cases[] = {
      {ScaleMode::ShowAll, 0, 400, 400, {0, 100, 400, 300}},  // letterbox above and below
      {ScaleMode::ShowAll, 0, 400, 100, {100, 0, 300, 100}},  // pillarbox
      {ScaleMode::ShowAll, kAlignTop, 400, 400, {0, 0, 400, 200}},
      {ScaleMode::ShowAll, kAlignLeft | kAlignRight, 400, 100, {0, 0, 200, 100}},  // left wins
      {ScaleMode::NoBorder, 0, 400, 400, {-200, 0, 600, 400}},
      {ScaleMode::ExactFit, kAlignRight, 300, 50, {0, 0, 300, 50}},
      {ScaleMode::NoScale, 0, 300, 300, {50, 100, 250, 200}},
      {ScaleMode::NoScale, kAlignRight | kAlignBottom, 300, 300, {100, 200, 300, 300}},
      {ScaleMode::NoScale, kAlignLeft | kAlignTop, 100, 50, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    StageView v = PlaceStage(stage, c.mode, c.align, c.w, c.h);
    EXPECT_EQ(v.frame, c.frame) << int(c.mode) << " align " << c.align << " " << c.w << "x" << c.h;
  }
}

TEST(StageView, MapsTwipsThroughTheTransformAndSurvivesEmptyStages) {
  const swf::Rect shifted{100 * 20, 300 * 20, 50 * 20, 150 * 20};  // origin not at zero
  StageView v = PlaceStage(shifted, ScaleMode::ExactFit, 0, 400, 50);
  // The scale is in pixels per twip: 400 / 4000 = 0.1 across, so offsetX has to be -200 to bring
  // xMin (2000 twips) to 0.
  EXPECT_DOUBLE_EQ(v.offsetX + shifted.xMin * v.scaleX, 0);
  EXPECT_DOUBLE_EQ(v.offsetX + shifted.xMax * v.scaleX, 400);
  EXPECT_DOUBLE_EQ(v.offsetY + shifted.yMax * v.scaleY, 50);

  // A stage without size collapses to a point at the centre of the view.
  StageView empty = PlaceStage(swf::Rect{}, ScaleMode::ShowAll, 0, 80, 60);
  EXPECT_EQ(empty.frame, (PixelRect{40, 30, 40, 30}));
  StageView negative = PlaceStage(shifted, ScaleMode::ShowAll, 0, -5, -5);
  EXPECT_EQ(negative.viewWidth, 0);
}

TEST(StageView, NamesNumbersAndColourTexts) {
  EXPECT_EQ(ScaleModeFromName(u"NoScale"), ScaleMode::NoScale);
  EXPECT_EQ(ScaleModeFromName(u"ExactFit"), ScaleMode::ExactFit);
  EXPECT_EQ(ScaleModeFromName(u"ShowAll"), ScaleMode::ShowAll);
  EXPECT_EQ(ScaleModeFromName(u"NoBorder"), ScaleMode::NoBorder);
  EXPECT_FALSE(ScaleModeFromName(u"exactfit"));  // names are compared exactly
  EXPECT_FALSE(ScaleModeFromName(u"Stretch"));
  EXPECT_FALSE(ScaleModeFromName(u""));
  EXPECT_EQ(ScaleModeFromNumber(2), ScaleMode::ExactFit);
  EXPECT_FALSE(ScaleModeFromNumber(4));
  EXPECT_FALSE(ScaleModeFromNumber(-1));

  // The prefix may be "#", "0x" or absent, but exactly six hex digits must follow.
  EXPECT_EQ(ColorFromText(u"#FF8000"), 0xFF8000u);
  EXPECT_EQ(ColorFromText(u"0x00ff7f"), 0x00FF7Fu);
  EXPECT_EQ(ColorFromText(u"abcdef"), 0xABCDEFu);
  for (std::u16string_view bad : {u"", u"#FFF", u"#GGGGGG", u"#1234567", u"red"})
    EXPECT_FALSE(ColorFromText(bad));
}

}  // namespace
}  // namespace parlo::stage

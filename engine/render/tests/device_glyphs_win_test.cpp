// The device fonts through GDI: outlines of the system's core fonts at the em the renderer
// scales from, baseline at 0 and y growing downwards, as the native FreeType ones are.
#include "engine/render/device_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace parlo::render {
namespace {

struct Box {
  double xMin = 1e9, yMin = 1e9, xMax = -1e9, yMax = -1e9;
};
Box BoxOf(const Path& p) {
  Box b;
  for (const Point& q : p.Points()) {
    b.xMin = std::min(b.xMin, q.x);
    b.xMax = std::max(b.xMax, q.x);
    b.yMin = std::min(b.yMin, q.y);
    b.yMax = std::max(b.yMax, q.y);
  }
  return b;
}

TEST(DeviceGlyphsWin, CoreFontsGiveOutlinesAtTheirEmAboveTheBaseline) {
  std::unique_ptr<DeviceGlyphs> glyphs = SystemDeviceGlyphs();
  for (auto family : {text::DeviceFamily::Serif, text::DeviceFamily::Sans, text::DeviceFamily::Mono}) {
    const Path* h = glyphs->Glyph(family, false, false, u'H');
    ASSERT_NE(h, nullptr) << int(family);
    Box cap = BoxOf(*h);
    // A capital stands on the baseline and rises about two thirds of an em.
    EXPECT_NEAR(cap.yMax, 0, 20) << int(family);
    EXPECT_LT(cap.yMin, -0.55 * DeviceGlyphs::kEm) << int(family);
    EXPECT_GT(cap.yMin, -0.85 * DeviceGlyphs::kEm) << int(family);
    EXPECT_GE(cap.xMin, -20) << int(family);
    // A descender goes below it.
    const Path* g = glyphs->Glyph(family, false, false, u'g');
    ASSERT_NE(g, nullptr);
    EXPECT_GT(BoxOf(*g).yMax, 0.1 * DeviceGlyphs::kEm) << int(family);
    // Bold is heavier: its H is at least as wide.
    const Path* bold = glyphs->Glyph(family, true, false, u'H');
    ASSERT_NE(bold, nullptr);
    EXPECT_GE(BoxOf(*bold).xMax - BoxOf(*bold).xMin, cap.xMax - cap.xMin - 1) << int(family);
  }
  // A space has an outline with nothing in it; the same glyph comes from the cache.
  const Path* space = glyphs->Glyph(text::DeviceFamily::Sans, false, false, u' ');
  ASSERT_NE(space, nullptr);
  EXPECT_TRUE(space->Empty());
  EXPECT_EQ(glyphs->Glyph(text::DeviceFamily::Sans, false, false, u' '), space);
}

}  // namespace
}  // namespace parlo::render

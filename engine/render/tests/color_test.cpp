// Colours: premultiplication round trips, and colour transforms as a movie's records define them.
#include "engine/render/color.h"

#include <gtest/gtest.h>

namespace parlo::render {
namespace {

TEST(Color, EveryPremultipliedColourSurvivesARoundTrip) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t v = 0; v <= a; ++v) {
      // Each channel stays at or below the alpha, as a premultiplied colour requires; one above
      // its alpha would have no straight colour to come back from.
      uint32_t c = Argb(a, v, a - v, v / 2);
      ASSERT_EQ(Premultiply(Unpremultiply(c)), c) << a << " " << v;
    }
  EXPECT_EQ(Premultiply(0x80FF0000), 0x80800000u);
  EXPECT_EQ(Unpremultiply(0x00123456), 0u);
}

TEST(ColorTransform, ChannelsAreMultipliedInEightEightAndAddedThenClamped) {
  // The first four numbers multiply red, green, blue and alpha, with 256 as one; the last four are
  // added afterwards. Half of 255 is 127.5 and rounds down to 0x7F. In the last row red is 0x40 *
  // 2 + 1 = 0x81 and alpha is 0x80 - 1 = 0x7F.
  struct Row {
    const char* name;
    ColorTransform transform;
    uint32_t in, out;
  } rows[] = {
      {"identity", {}, 0x80FF4020, 0x80FF4020},
      {"half red", {128, 256, 256, 256}, 0xFFFF4020, 0xFF7F4020},
      {"add to green, clamped", {256, 256, 256, 256, 0, 250, 0, 0}, 0xFF104020, 0xFF10FF20},
      {"negative multiply clamps at 0", {-256, 256, 256, 256}, 0xFFFF4020, 0xFF004020},
      {"negative add", {256, 256, 256, 256, 0, 0, -0x30, 0}, 0xFF104020, 0xFF104000},
      {"alpha to a quarter", {256, 256, 256, 64}, 0xFFFFFFFF, 0x3FFFFFFF},
      {"all channels", {512, 0, 256, 256, 1, 2, 3, -1}, 0x80402010, 0x7F810213},
  };
  for (const Row& r : rows) EXPECT_EQ(r.transform.ApplyStraight(r.in), r.out) << r.name;
}

TEST(ColorTransform, PremultipliedPixelsAreTransformedAsTheirStraightColour) {
  ColorTransform half{256, 256, 256, 128};
  // Alpha becomes 255 * 128 / 256 = 127 while straight red stays 255, so the stored red falls to
  // 127 with the alpha.
  EXPECT_EQ(half.ApplyPremultiplied(0xFFFF0000), 0x7F7F0000u);
  ColorTransform white{0, 0, 0, 256, 255, 255, 255, 0};
  EXPECT_EQ(white.ApplyPremultiplied(0x80400000), 0x80808080u);
  EXPECT_EQ(white.ApplyPremultiplied(0), 0u);  // no alpha stays no alpha
}

// Within range, one transform then another equals the two combined.
TEST(ColorTransform, ThenCombinesInnerAndOuter) {
  // Blue is doubled, then halved: 0x7F passes through 254 unclamped, while 0x80 would be clamped
  // between the steps and miss the combined result by one.
  ColorTransform inner{128, 256, 512, 256, 10, -20, 0, 0}, outer{256, 128, 128, 192, 5, 0, 40, 0};
  ColorTransform both = inner.Then(outer);
  for (uint32_t c : {0xFF204060u, 0x80102030u, 0xFF7F7F7Fu})
    EXPECT_EQ(both.ApplyStraight(c), outer.ApplyStraight(inner.ApplyStraight(c))) << std::hex << c;
  EXPECT_TRUE(ColorTransform{}.Then(ColorTransform{}).IsIdentity());
}

}  // namespace
}  // namespace parlo::render

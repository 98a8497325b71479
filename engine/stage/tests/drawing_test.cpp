// The drawing API's model: which one-style shapes come out, in which order.
#include "engine/stage/drawing.h"

#include <gtest/gtest.h>

#include <string>

namespace parlo::stage {
namespace {

// Each shape as "fill" or "line", with its edge count: "line1 fill3 line2".
std::string Order(const Drawing& d) {
  std::string out;
  for (const swf::ShapeDefinition* s : d.Shapes())
    out += (out.empty() ? "" : " ") + std::string(s->fills.empty() ? "line" : "fill") +
           std::to_string(s->edges.size());
  return out;
}

swf::LineStyle Line(uint16_t width) {
  swf::LineStyle s;
  s.width = width;
  return s;
}

TEST(Drawing, LinesDrawnInAFillComeAfterItAndTheOthersInTheirOrder) {
  Drawing d;
  d.SetLineStyle(Line(20));
  d.LineTo(100, 0);  // before the fill
  d.BeginFill({});
  d.LineTo(100, 100);
  d.LineTo(0, 100);
  EXPECT_EQ(Order(d), "line1 fill2 line2") << "an open fill shows with its lines as if it ended";
  d.EndFill();
  d.LineTo(0, 0);  // after it
  EXPECT_EQ(Order(d), "line1 fill2 line2 line1");
  // The fill's edges are on its right side; the lines' carry the line style.
  const auto shapes = d.Shapes();
  EXPECT_EQ(shapes[1]->edges[0].fill1, 1u);
  EXPECT_EQ(shapes[1]->edges[0].line, 0u);
  EXPECT_EQ(shapes[2]->edges[0].line, 1u);
}

TEST(Drawing, AMoveOrANewStyleStartsANewLineAndEmptyPartsAreDropped) {
  Drawing d;
  d.LineTo(10, 10);  // no line style: nothing
  d.SetLineStyle(Line(20));
  d.LineTo(20, 10);
  d.MoveTo(50, 50);
  d.CurveTo(60, 40, 70, 50);
  d.SetLineStyle(Line(40));
  d.LineTo(80, 80);
  d.BeginFill({});
  d.EndFill();  // no edges: no fill
  EXPECT_EQ(Order(d), "line1 line1 line1");
  EXPECT_TRUE(d.Shapes()[1]->edges[0].curve);
  EXPECT_EQ(d.Shapes()[2]->lines[0].width, 40);
  d.Clear();
  EXPECT_TRUE(d.Empty());
  EXPECT_EQ(Order(d), "");
}

TEST(Drawing, ALineGradientNeedsALineStyleAndAppliesFromThere) {
  Drawing d;
  swf::FillStyle gradient;
  gradient.type = swf::FillStyle::kLinearGradient;
  d.SetLineGradient(gradient);  // no line style yet
  d.SetLineStyle(Line(20));
  d.LineTo(10, 0);
  d.SetLineGradient(gradient);
  d.LineTo(20, 0);
  ASSERT_EQ(Order(d), "line1 line1");
  EXPECT_FALSE(d.Shapes()[0]->lines[0].hasFill);
  EXPECT_TRUE(d.Shapes()[1]->lines[0].hasFill);
  EXPECT_EQ(d.Shapes()[1]->lines[0].fill.type, swf::FillStyle::kLinearGradient);
}

}  // namespace
}  // namespace parlo::stage

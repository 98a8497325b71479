// The flash.filters objects and the clip properties scripts set for the renderer, driven from
// C++ through the machine as a script would: constructors with their defaults, clone, and
// MovieClip.filters, blendMode and cacheAsBitmap on a level's root.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/avm1/machine.h"
#include "engine/stage/stage.h"
#include "engine/swf/filters.h"

namespace parlo::avm1 {
namespace {

// Builds a one-frame movie with a stage and a script machine, sets filters and clip properties as
// a script would, and checks both sides of each write. The script side is read back through the
// machine as text, the renderer's side from the fields of the level's root clip. Rig holds the
// shared setup, and its New constructs a class found under flash.filters. Most tests keep one Rig
// throughout, so later checks there build on what earlier steps set.
struct Rig {
  std::shared_ptr<swf::Movie> movie = std::make_shared<swf::Movie>();
  stage::Stage stage;
  // Declared after stage because it is built from it, which also means it is destroyed first.
  Machine machine{stage};
  stage::MovieClip* root = nullptr;
  Object* clip = nullptr;

  explicit Rig(int version = 8) {
    movie->version = uint8_t(version);
    movie->frames.push_back(swf::Frame{});
    stage.SetScriptHost(&machine);
    root = stage.LoadLevel(0, movie);
    clip = machine.ClipObject(root);
  }
  // Runs before the members are destroyed, so the stage does not keep a pointer to a machine that
  // is gone.
  ~Rig() { stage.SetScriptHost(nullptr); }

  Value New(const char16_t* name, std::vector<Value> args = {}) {
    Value filters =
        machine.WalkPath(Value(machine.global), std::vector<std::u16string_view>{u"flash", u"filters"});
    return machine.Construct(machine.GetValue(filters, name), args);
  }
  std::string Text(const Value& v) {
    std::u16string s = machine.Str(v);
    // Narrows each UTF-16 unit to one char, which is enough for the ASCII text these tests
    // compare.
    return std::string(s.begin(), s.end());
  }
  std::string Get(const Value& o, const char16_t* name) { return Text(machine.GetValue(o, name)); }
};

TEST(DisplayEffects, FilterObjectsTakeTheirArgumentsInOrderWithDefaults) {
  // Each case reads one property after construction, as text. BlurFilter(8) still has blurY 4,
  // since a missing argument takes its own default, not the value before it. The default colors
  // are decimal: 16711680 is 0xFF0000 and 16777215 is 0xFFFFFF.
  struct Case {
    const char16_t* cls;
    std::vector<Value> args;
    const char16_t* property;
    const char* expected;
  } cases[] = {
      {u"BlurFilter", {}, u"blurX", "4"},
      {u"BlurFilter", {Value(8.0)}, u"blurY", "4"},
      {u"BlurFilter", {Value(8.0), Value(2.0), Value(3.0)}, u"quality", "3"},
      {u"DropShadowFilter", {Value(6.0), Value(90.0)}, u"angle", "90"},
      {u"DropShadowFilter", {}, u"hideObject", "false"},
      {u"GlowFilter", {}, u"color", "16711680"},
      {u"GlowFilter", {}, u"strength", "2"},
      {u"BevelFilter", {}, u"type", "inner"},
      {u"BevelFilter", {}, u"highlightColor", "16777215"},
      {u"GradientGlowFilter", {}, u"colors", ""},
      {u"GradientBevelFilter", {Value(2.0)}, u"angle", "45"},
      {u"ColorMatrixFilter", {}, u"matrix", "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"},
      {u"ConvolutionFilter", {}, u"preserveAlpha", "true"},
      {u"ConvolutionFilter", {Value(3.0), Value(1.0)}, u"divisor", "1"},
  };
  for (const Case& c : cases) {
    Rig rig;
    Value f = rig.New(c.cls, c.args);
    EXPECT_EQ(rig.Get(f, c.property), c.expected)
        << std::string(c.cls, c.cls + std::char_traits<char16_t>::length(c.cls));
  }
}

TEST(DisplayEffects, CloneCopiesAndArraysAreTakenByValue) {
  Rig rig;
  Object* matrix = rig.machine.NewArray({Value(2.0)});
  Value f = rig.New(u"ColorMatrixFilter", {Value(matrix)});
  Value copy = rig.machine.CallMethod(f.AsObject(), u"clone", {});
  // Writes into the source array after construction. A filter that kept a reference to it would
  // now read 5.
  rig.machine.Set(matrix, u"0", Value(5.0));
  EXPECT_EQ(rig.Get(f, u"matrix"), "2") << "the constructor copied the array";
  rig.machine.Set(f.AsObject(), u"matrix", Value(rig.machine.NewArray({Value(7.0)})));
  EXPECT_EQ(rig.Get(copy, u"matrix"), "2") << "the clone has its own";
  // The copy must also belong to the same class, not just carry equal properties.
  Value ctor = rig.machine.GetValue(f, u"constructor");
  EXPECT_TRUE(rig.machine.InstanceOf(copy.AsObject(), ctor.AsObject()));
}

TEST(DisplayEffects, ClipFiltersAreRecordsForTheRendererAndCopiesForScripts) {
  Rig rig;
  // The arguments are distance, angle, color and alpha. Color 255 is 0x0000FF and alpha 1 becomes
  // 255, hence the Rgba of 0, 0, 255, 255 below.
  Value shadow = rig.New(u"DropShadowFilter", {Value(6.0), Value(0.0), Value(255.0), Value(1.0)});
  Value blur = rig.New(u"BlurFilter", {Value(8.0)});
  // The string in the middle is dropped without leaving a gap, so the blur becomes record 1 and
  // the length reads 2.
  Object* list = rig.machine.NewArray({shadow, Value(u"not a filter"), blur});
  rig.machine.Set(rig.clip, u"filters", Value(list));
  ASSERT_TRUE(rig.root->filters);
  std::vector<swf::Filter> records = swf::ReadFilters(*rig.root->filters);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, swf::Filter::Kind::DropShadow);
  EXPECT_EQ(records[0].distance, 6);
  EXPECT_EQ(records[0].color, (swf::Rgba{0, 0, 255, 255}));
  EXPECT_EQ(records[1].blurX, 8);

  rig.machine.Set(shadow.AsObject(), u"distance", Value(40.0));
  Value back = rig.machine.Get(rig.clip, u"filters");
  EXPECT_EQ(rig.Get(back, u"length"), "2");
  Value first = rig.machine.GetValue(back, u"0");
  EXPECT_EQ(rig.Get(first, u"distance"), "6") << "changing a filter object later changes nothing";
  EXPECT_NE(first.AsObject(), shadow.AsObject());

  // An empty array takes the clip's filters away, so the root does not keep an empty list.
  rig.machine.Set(rig.clip, u"filters", Value(rig.machine.NewArray()));
  EXPECT_FALSE(rig.root->filters);
}

TEST(DisplayEffects, BlendModeByNameOrNumberAndCacheAsBitmap) {
  Rig rig;
  EXPECT_EQ(rig.Get(Value(rig.clip), u"blendMode"), "normal");
  // The steps run in order on one clip. An unknown name or number leaves the mode as it was, so
  // "bogus" and 99 still read "screen" from the step before.
  struct Step {
    Value set;
    const char* expected;
  } steps[] = {{Value(u"multiply"), "multiply"},
               {Value(4.0), "screen"},
               {Value(u"bogus"), "screen"},
               {Value(99.0), "screen"},
               {Value(u"hardlight"), "hardlight"}};
  for (const Step& s : steps) {
    rig.machine.Set(rig.clip, u"blendMode", s.set);
    EXPECT_EQ(rig.Get(Value(rig.clip), u"blendMode"), s.expected);
  }
  // The clip stores the number, here that of "hardlight" from the last step.
  EXPECT_EQ(rig.root->blendMode, 14);
  rig.machine.Set(rig.clip, u"cacheAsBitmap", Value(1.0));
  EXPECT_TRUE(rig.root->cacheAsBitmap);
  EXPECT_EQ(rig.Get(Value(rig.clip), u"cacheAsBitmap"), "true");
}

TEST(DisplayEffects, ScrollRectTakesAnyRectangleAndNullTakesItAway) {
  Rig rig;
  EXPECT_EQ(rig.Get(Value(rig.clip), u"scrollRect"), "undefined");
  // A plain object with x, y, width and height will do; no Rectangle instance is needed.
  Object* r = rig.machine.NewObject();
  rig.machine.Set(r, u"x", Value(10.0));
  rig.machine.Set(r, u"y", Value(5.5));
  rig.machine.Set(r, u"width", Value(100.0));
  rig.machine.Set(r, u"height", Value(-3.0));
  rig.machine.Set(rig.clip, u"scrollRect", Value(r));
  ASSERT_TRUE(rig.root->scrollRect);
  // The order is left, right, top, bottom at 20 twips a pixel: 10 gives 200, 10 + 100 gives 2200,
  // and 5.5 gives 110. Height -3 counts as 0, so the bottom is 110 too.
  EXPECT_EQ(*rig.root->scrollRect, (swf::Rect{200, 2200, 110, 110})) << "twips; no negative size";
  Value back = rig.machine.Get(rig.clip, u"scrollRect");
  EXPECT_EQ(rig.Get(back, u"x") + " " + rig.Get(back, u"y") + " " + rig.Get(back, u"width"), "10 5.5 100");
  rig.machine.Set(rig.clip, u"scrollRect", Value(Null{}));
  EXPECT_FALSE(rig.root->scrollRect);
}

TEST(DisplayEffects, MoviesBeforeVersion8SeeNone) {
  Rig rig(7);
  EXPECT_EQ(rig.Get(Value(rig.clip), u"blendMode"), "undefined");
  // In version 7 this write does not reach the clip's own blend mode, which stays 0.
  rig.machine.Set(rig.clip, u"blendMode", Value(u"multiply"));
  EXPECT_EQ(rig.root->blendMode, 0);
}

}  // namespace
}  // namespace parlo::avm1

// Text fields as scripts and the keyboard see them: a field made by createTextField, driven
// through its properties and methods and through input events, checked by what scripts read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/avm1/machine.h"
#include "engine/stage/stage.h"

namespace parlo::avm1 {
namespace {

// Creates one text field through the machine, sends it property writes, method calls and input
// events, and checks the text, formats and variables that scripts read back. Fixture builds the
// movie, stage and field anew for each test, but this counter is shared by the whole file.
// CountChange raises it on each onChanged call, so a test that counts must reset it first. Typed
// characters need the focus, which a click on the field gives.
int changes = 0;
Value CountChange(NativeCall&) {
  ++changes;
  return Value();
}

struct Fixture {
  std::shared_ptr<swf::Movie> movie = std::make_shared<swf::Movie>();
  stage::Stage stage;
  Machine machine{stage};
  Object* root = nullptr;
  Object* field = nullptr;

  Fixture() {
    movie->version = 8;
    movie->frameRect = {0, 4000, 0, 4000};
    movie->frames.push_back(swf::Frame{});
    stage.SetScriptHost(&machine);
    stage.LoadLevel(0, movie);
    stage.RunFrame(false);
    root = machine.ClipObject(stage.Level(0));
    // Name, depth, x, y, width and height: the field covers 10 to 110 across and 10 to 30 down, in
    // pixels.
    Value args[] = {Value(u"t"), Value(1.0), Value(10.0), Value(10.0), Value(100.0), Value(20.0)};
    field = machine.CallMethod(root, u"createTextField", args).AsObject();
  }
  std::u16string Text(std::u16string_view name = u"text") { return machine.Str(machine.Get(field, name)); }
  void Key(stage::InputEvent::Kind kind, uint32_t key) {
    stage::InputEvent e;
    e.kind = kind;
    e.key = key;
    machine.Input(e);
  }
  void Type(std::u16string_view s) {
    for (char16_t c : s) Key(stage::InputEvent::Kind::Character, c);
  }
  void Click(double x, double y) {
    stage::InputEvent e;
    e.kind = stage::InputEvent::Kind::MouseDown;
    // Events carry twips, 20 to a pixel, so Click(50, 15) sends 1000 and 300, a point inside the
    // field.
    e.stageX = x * 20;
    e.stageY = y * 20;
    machine.Input(e);
  }
};

TEST(TextField, TypingGoesInAtTheCaretThroughRestrictAndMaxChars) {
  Fixture f;
  f.machine.Set(f.field, u"type", Value(u"input"));
  f.machine.Set(f.field, u"restrict", Value(u"a-z"));
  f.machine.Set(f.field, u"maxChars", Value(5.0));
  f.machine.Set(f.field, u"variable", Value(u"typed"));
  Object* listener = f.machine.NewObject();
  listener->Put(u"onChanged", Value(f.machine.NewNative(CountChange)));
  Value l(listener);
  f.machine.CallMethod(f.field, u"addListener", std::span<const Value>(&l, 1));
  changes = 0;
  f.Type(u"ab");  // no focus yet: nothing
  EXPECT_EQ(f.Text(), u"");
  f.Click(50, 15);
  EXPECT_EQ(f.machine.Str(f.machine.CallMethod(f.machine.Get(f.machine.global, u"Selection").AsObject(),
                                               u"getFocus", {})),
            u"_level0.t");
  // The restriction a-z lets neither the capital B nor the digit in, and neither counts as a
  // change.
  f.Type(u"aB1c");
  EXPECT_EQ(f.Text(), u"ac");
  f.Key(stage::InputEvent::Kind::KeyDown, 0x25);  // left, between a and c
  // Two of the five places are taken, so x, y and z go in at the caret and w is dropped.
  f.Type(u"xyzw");                                // only three fit
  EXPECT_EQ(f.Text(), u"axyzc");
  f.Key(stage::InputEvent::Kind::KeyDown, 0x08);  // backspace takes the z
  f.Key(stage::InputEvent::Kind::KeyDown, 0x2E);  // delete takes the c
  EXPECT_EQ(f.Text(), u"axy");
  EXPECT_EQ(changes, 7);  // a, c, x, y, z, backspace, delete
  EXPECT_EQ(f.machine.Str(f.machine.Get(f.root, u"typed")), u"axy");
  f.Click(300, 300);  // elsewhere: the field loses the focus
  f.Type(u"q");
  EXPECT_EQ(f.Text(), u"axy");
}

TEST(TextField, BoundVariableAndFieldFollowEachOther) {
  Fixture f;
  // The variable already has a value when the field is bound to it, so the field takes that value
  // over.
  f.machine.Set(f.root, u"shown", Value(u"from the timeline"));
  f.machine.Set(f.field, u"variable", Value(u"shown"));
  EXPECT_EQ(f.Text(), u"from the timeline");
  f.machine.Set(f.root, u"shown", Value(42.0));
  // A script's write to the variable is looked for here after a call to Timers. The other
  // direction, below, needs no such call.
  f.machine.Timers(0);
  EXPECT_EQ(f.Text(), u"42");
  f.machine.Set(f.field, u"text", Value(u"from the field"));
  EXPECT_EQ(f.machine.Str(f.machine.Get(f.root, u"shown")), u"from the field");
}

TEST(TextField, FormatsByRangeAndHtmlRoundTrip) {
  Fixture f;
  // Set before htmlText, so the tags are read as markup.
  f.machine.Set(f.field, u"html", Value(true));
  f.machine.Set(f.field, u"htmlText", Value(u"ab<b>cd</b>"));
  EXPECT_EQ(f.Text(), u"abcd");
  auto format = [&](std::initializer_list<Value> range) {
    std::vector<Value> args(range);
    return f.machine.CallMethod(f.field, u"getTextFormat", args).AsObject();
  };
  // Without a range the whole text is asked about, and a property that differs within it reads as
  // null.
  EXPECT_TRUE(f.machine.Get(format({}), u"bold").IsNull());  // mixed
  EXPECT_EQ(f.machine.Get(format({Value(2.0)}), u"bold").AsBoolean(), true);
  // The end is exclusive: 0 to 2 covers "ab". Were the c included, bold would be mixed and read as
  // null.
  EXPECT_EQ(f.machine.Get(format({Value(0.0), Value(2.0)}), u"bold").AsBoolean(), false);
  Object* red = f.machine.NewObject();
  red->Put(u"color", Value(double(0xFF0000)));
  // Covers "bc". The format holds just a color, so the c keeps its bold.
  Value args[] = {Value(1.0), Value(3.0), Value(red)};
  f.machine.CallMethod(f.field, u"setTextFormat", args);
  // The outer FONT carries the full format and the inner one just the color that differs. Bold
  // closes and reopens around the end of the red run, as tags must nest.
  EXPECT_EQ(
      f.Text(u"htmlText"),
      u"<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
      u"KERNING=\"0\">a<FONT COLOR=\"#FF0000\">b<B>c</B></FONT><B>d</B></FONT></P>");
  // Replaces "bc", again with an exclusive end, leaving a and d around XY.
  Value replace[] = {Value(1.0), Value(3.0), Value(u"XY")};
  f.machine.CallMethod(f.field, u"replaceText", replace);
  EXPECT_EQ(f.Text(), u"aXYd");
}

}  // namespace
}  // namespace parlo::avm1

// Clips in the script engine where the conformance corpus shows no rule: memory of a movie that
// keeps replacing clips, input reaching Key and Mouse listeners, and loads into clips with a
// MovieClipLoader's listeners hearing how they went.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/avm1/machine.h"
#include "engine/stage/stage.h"
#include "engine/swf/tests/swf_builder.h"
#include "engine/swf/tests/tag_bodies.h"

namespace parlo::avm1 {
namespace {

using namespace swf::testing;
constexpr uint16_t kDoAction = 12, kPlace2 = 26, kSprite = 39, kExport = 56;

std::shared_ptr<const swf::Movie> Parse(const std::vector<uint8_t>& bytes) {
  std::u16string error;
  auto movie = swf::ParseMovie(bytes, error);
  EXPECT_TRUE(movie);
  return movie;
}

// keep = this.attachMovie("w", "c", 1): each run replaces the clip at depth 1.
const std::vector<uint8_t> kAttachAgain = {
    0x96, 28,   0,  // push "keep", 1, "c", "w", 3, "this"
    0,    'k',  'e', 'e', 'p', 0,   7,   1,   0,   0,   0,   0,   'c', 0,   0,   'w',
    0,    7,    3,   0,   0,   0,   0,   't', 'h', 'i', 's', 0,
    0x1C,                                                                            // getvar
    0x96, 13,   0,   0,   'a', 't', 't', 'a', 'c', 'h', 'M', 'o', 'v', 'i', 'e', 0,  // push "attachMovie"
    0x52, 0x1D, 0};  // callmethod, setvar, end

// The machine is built on the stage, so the stage must be declared before it.
struct Played {
  stage::Stage stage;
  Machine machine{stage};
  std::vector<std::string> log;
  stage::MovieClip* root = nullptr;
  explicit Played(const std::vector<uint8_t>& movie) {
    machine.SetTimeLimitMs(500);
    machine.SetTraceOutput([this](std::u16string_view t) { log.emplace_back(t.begin(), t.end()); });
    // The trace output and the script host are set before the level is loaded and its first frame
    // run, so that the frame's scripts reach the machine and their traces reach the log. When the
    // constructor returns, one frame has already run.
    stage.SetScriptHost(&machine);
    root = stage.LoadLevel(0, Parse(movie));
    stage.RunFrame(true);
  }
  // Members are destroyed in reverse order, the machine before the stage, so the stage must let go
  // of it first.
  ~Played() { stage.SetScriptHost(nullptr); }
  Object* Global(const char16_t* name) { return machine.ToObject(machine.Get(machine.global, name)); }
};

// A listener whose handlers record their name in the machine's trace.
Value Record(NativeCall& c) {
  // The callee is the function object itself, where Listener stored the handler's name; one native
  // function can thus serve all handlers.
  c.machine.TraceLine(c.machine.Str(c.machine.Get(c.callee, u"what")));
  return Value();
}
Object* Listener(Machine& m, std::initializer_list<const char16_t*> handlers) {
  Object* l = m.NewObject();
  for (const char16_t* name : handlers) {
    Object* fn = m.NewNative(Record);
    fn->Put(u"what", Value(std::u16string(name)));
    l->Put(name, Value(fn));
  }
  return l;
}

TEST(Avm1Clips, ReplacedClipsBecomeGarbageSoALongRunDoesNotGrow) {
  SwfBuilder inner;
  // The exported sprite holds a shape, so each replaced clip has a child that must become garbage
  // with it.
  inner.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
  SwfBuilder b;
  b.Tag(2, RectShape(1, 20, 20))
      .Tag(kSprite, Sprite(5, 1, inner.TagBytes()))
      .Tag(kExport, ExportAssets({{5, "w"}}));
  // Both frames carry the script, so the clip is replaced on whichever frame plays.
  b.Tag(kDoAction, kAttachAgain).ShowFrame().Tag(kDoAction, kAttachAgain).ShowFrame();
  Played p(b.Build());
  auto liveAfter = [&](int frames) {
    for (int i = 0; i < frames; ++i) p.stage.RunFrame(true);
    // Collecting before the count leaves out garbage that is merely waiting, so only cells still
    // held are compared.
    p.stage.CollectGarbage();
    return p.stage.GetHeap().LiveCells();
  };
  size_t early = liveAfter(50);
  // Exact equality over 500 more frames shows a leak of even one cell per replacement.
  EXPECT_EQ(liveAfter(500), early);
  ASSERT_EQ(p.root->Children().size(), 1u);
  // Depths given by scripts are stored 16384 higher than those of the timeline, so depth 1 is
  // found at 16385.
  EXPECT_EQ(p.root->ChildAt(16385)->name, u"c");
}

TEST(Avm1Clips, KeysAndTheMouseReachTheListenersAndKeyRemembers) {
  SwfBuilder b;
  b.ShowFrame();
  Played p(b.Build());
  Machine& m = p.machine;
  Value key[] = {Value(Listener(m, {u"onKeyDown", u"onKeyUp"}))};
  Value mouse[] = {Value(Listener(m, {u"onMouseDown", u"onMouseMove"}))};
  m.CallMethod(p.Global(u"Key"), u"addListener", key);
  m.CallMethod(p.Global(u"Mouse"), u"addListener", mouse);
  Value a[] = {Value(65.0)};
  // Asks the script's Key object anew at each call, so the same lambda serves before and after the
  // release.
  auto down = [&] { return m.Bool(m.CallMethod(p.Global(u"Key"), u"isDown", a)); };

  m.Input({.kind = stage::InputEvent::Kind::KeyDown, .key = 65});
  // The key event carries the code 65 and the character event the letter, 97; getCode and getAscii
  // must keep them apart. The character must not call onKeyDown a second time, as the log below
  // shows.
  m.Input({.kind = stage::InputEvent::Kind::Character, .key = u'a'});
  EXPECT_TRUE(down());
  EXPECT_EQ(m.Num(m.CallMethod(p.Global(u"Key"), u"getCode", {})), 65);
  EXPECT_EQ(m.Num(m.CallMethod(p.Global(u"Key"), u"getAscii", {})), 97);
  m.Input({.kind = stage::InputEvent::Kind::KeyUp, .key = 65});
  EXPECT_FALSE(down());
  m.Input({.kind = stage::InputEvent::Kind::MouseDown, .stageX = 200, .stageY = 400});
  // Mouse events go to the mouse's listeners only, key events to the keyboard's.
  EXPECT_EQ(p.log, (std::vector<std::string>{"onKeyDown", "onKeyUp", "onMouseDown"}));

  m.CallMethod(p.Global(u"Mouse"), u"removeListener", mouse);
  m.Input({.kind = stage::InputEvent::Kind::MouseMove});
  // With the listener removed, the move adds nothing to the three entries already logged.
  EXPECT_EQ(p.log.size(), 3u);
}

TEST(Avm1Clips, AClipGivenAPressHandlerIsAMouseTargetAndHearsPressAndRelease) {
  SwfBuilder inner;
  inner.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
  SwfBuilder b;
  // The shape's 400 twips are 20 pixels, at 20 twips to the pixel.
  b.Tag(2, RectShape(1, 400, 400)).Tag(kSprite, Sprite(5, 1, inner.TagBytes()));
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5})).ShowFrame();
  Played p(b.Build());
  Machine& m = p.machine;
  Object* handlers = Listener(m, {u"onPress", u"onRelease", u"onRollOut"});
  Object* clip = m.ClipObject(p.root->ChildAt(1));
  // The handlers must be on the clip before any input, since they are what makes it a mouse
  // target.
  for (const char16_t* name : {u"onPress", u"onRelease", u"onRollOut"})
    m.Set(clip, name, m.Get(handlers, name));
  using Kind = stage::InputEvent::Kind;
  p.stage.MouseInput(Kind::MouseDown, 200, 200);  // twips inside the 20 by 20 pixel square
  p.stage.MouseInput(Kind::MouseUp, 200, 200);
  p.stage.MouseInput(Kind::MouseMove, 2000, 2000);  // outside it
  // The release comes while the mouse is still inside, so it is onRelease, and leaving then gives
  // onRollOut. No onRollOver was set, so none is logged.
  EXPECT_EQ(p.log, (std::vector<std::string>{"onPress", "onRelease", "onRollOut"}));
}

TEST(Avm1Clips, ADraggedClipKeepsItsOffsetOrCentreAndStaysInItsRectangle) {
  SwfBuilder inner;
  inner.ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(5, 1, inner.TagBytes()));
  // Placed at 200 twips, which scripts read as 10 pixels.
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5, .translate = std::pair{200, 200}})).ShowFrame();
  Played p(b.Build());
  Machine& m = p.machine;
  stage::DisplayObject* clip = p.root->ChildAt(1);
  Object* o = m.ClipObject(clip);
  // Takes twips, as input events do, and returns the clip's position in pixels.
  auto moveTo = [&](double x, double y) {
    m.Input({.kind = stage::InputEvent::Kind::MouseMove, .stageX = x, .stageY = y});
    return std::pair{m.Num(m.Get(o, u"_x")), m.Num(m.Get(o, u"_y"))};
  };
  // Sets the mouse at the origin before the drag starts, which fixes the offset to be kept at 10
  // and 10 pixels.
  moveTo(0, 0);
  m.CallMethod(o, u"startDrag", {});
  EXPECT_EQ(moveTo(100, 40), (std::pair{15.0, 12.0}));  // 10 and 10 pixels, moved by 5 and 2
  // The first argument locks the clip's origin to the mouse; the others are left, top, right and
  // bottom in pixels.
  Value lockedInside[] = {Value(true), Value(0.0), Value(0.0), Value(20.0), Value(30.0)};
  m.CallMethod(o, u"startDrag", lockedInside);
  EXPECT_EQ(moveTo(100, 40), (std::pair{5.0, 2.0}));
  // The mouse is at 50 and -5 pixels, so x stops at the right edge, 20, and y at the top, 0.
  EXPECT_EQ(moveTo(1000, -100), (std::pair{20.0, 0.0}));
  m.CallMethod(o, u"stopDrag", {});
  EXPECT_EQ(moveTo(0, 0), (std::pair{20.0, 0.0}));
  // The mouse is at 0 and the clip at 20, so it lies 20 pixels to the left of the clip's origin.
  EXPECT_EQ(m.Num(m.Get(o, u"_xmouse")), -20);  // the mouse in the clip's own space
}

TEST(Avm1Clips, MovieClipLoaderLoadsIntoAClipAfterTheFrameAndReportsAFailure) {
  SwfBuilder loaded;
  // The push payload is 8 bytes, a type byte and "loaded" with its zero; 0x26 then traces it and 0
  // ends the script.
  loaded.Tag(kDoAction, {0x96, 8, 0, 0, 'l', 'o', 'a', 'd', 'e', 'd', 0, 0x26, 0}).ShowFrame();
  std::vector<uint8_t> loadedBytes = loaded.Build();
  auto movie = Parse(loadedBytes);
  SwfBuilder inner;
  inner.ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(5, 1, inner.TagBytes()))
      .Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5, .name = std::string("holder")}))
      .ShowFrame();
  Played p(b.Build());
  Machine& m = p.machine;
  // Only "a.swf" yields a movie; the null for any other address is what makes the second load
  // fail.
  m.SetLoader({nullptr, [&](std::u16string_view url) { return url == u"a.swf" ? movie : nullptr; }});
  Object* mcl = m.ToObject(m.Construct(m.Get(m.global, u"MovieClipLoader"), {}));
  Value listener[] = {Value(Listener(m, {u"onLoadStart", u"onLoadInit", u"onLoadError"}))};
  m.CallMethod(mcl, u"addListener", listener);
  stage::MovieClip* holder = p.root->ChildAt(1)->AsClip();
  Value good[] = {Value(u"a.swf"), Value(m.ClipObject(holder))};
  Value bad[] = {Value(u"missing.swf"), Value(m.ClipObject(holder))};
  EXPECT_TRUE(m.Bool(m.CallMethod(mcl, u"loadClip", good)));
  // The call answers true even for the missing movie, because the load is still to come; the
  // failure is heard only through onLoadError.
  EXPECT_TRUE(m.Bool(m.CallMethod(mcl, u"loadClip", bad)));
  EXPECT_FALSE(holder->PlaysMovie());  // nothing happens while the frame's scripts run

  // The waiting loads are carried out here, in the order they were asked for, and the failed one
  // leaves the first movie in the clip.
  m.Timers(0);
  EXPECT_TRUE(holder->PlaysMovie());
  EXPECT_EQ(p.log, (std::vector<std::string>{"onLoadStart", "onLoadInit", "onLoadError"}));
  p.stage.RunFrame(true);  // the loaded movie's first frame runs in the clip, which keeps its name
  EXPECT_EQ(p.log.back(), "loaded");
  EXPECT_EQ(holder->name, u"holder");
  // A preloader sees the whole movie loaded.
  Object* o = m.ClipObject(holder);
  // Both counts are the size of the whole built file, not only of its tags.
  EXPECT_EQ(m.Num(m.CallMethod(o, u"getBytesLoaded", {})), double(loadedBytes.size()));
  EXPECT_EQ(m.Num(m.CallMethod(o, u"getBytesTotal", {})), double(loadedBytes.size()));
}

}  // namespace
}  // namespace parlo::avm1

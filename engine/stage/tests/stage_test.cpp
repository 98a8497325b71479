// The stage: timelines placing, moving and removing instances, jumps with the display list
// rebuilt, sprites with their own playheads, the action queue's order, and the frame clock.
#include "engine/stage/stage.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/stage/frame_clock.h"
#include "engine/stage/stage_dump.h"
#include "engine/swf/tests/swf_builder.h"
#include "engine/swf/tests/tag_bodies.h"

namespace parlo::stage {
namespace {

using namespace swf::testing;
constexpr uint16_t kDoAction = 12, kPlace2 = 26, kRemove2 = 28, kSprite = 39, kDoInit = 59, kExport = 56;

std::shared_ptr<const swf::Movie> Parse(const std::vector<uint8_t>& bytes) {
  std::u16string error;
  auto m = swf::ParseMovie(bytes, error);
  EXPECT_TRUE(m) << std::string(error.begin(), error.end());
  if (m) {
    EXPECT_TRUE(m->problems.empty()) << m->problems.front();
  }
  return m;
}

// Records what it is asked to run: "kind clip-frame first-action-byte".
struct RecordingHost : ScriptHost {
  std::vector<std::string> log;
  std::function<void(const QueuedAction&)> onRun;
  bool clipEvents = false;  // most tests look at actions only
  int drained = 0;          // drains that ran something
  void ActionsDrained() override { ++drained; }
  void Run(const QueuedAction& a) override {
    static const char* kinds[] = {"init", "initialize", "construct", "frame", "button", "event"};
    if (a.kind == QueuedAction::Kind::ClipEvent && !clipEvents) return;
    std::string what = kinds[int(a.kind)];
    if (a.kind == QueuedAction::Kind::ClipEvent)
      what += " " + std::to_string(a.event) + " id " + std::to_string(a.clip->CharacterId());
    if (!a.actions.empty()) what += " " + std::to_string(a.actions[0]);
    if (a.kind == QueuedAction::Kind::InitAction) what += " sprite " + std::to_string(a.spriteId);
    if (a.kind == QueuedAction::Kind::Initialize || a.kind == QueuedAction::Kind::Construct)
      what += " id " + std::to_string(a.clip->CharacterId());
    log.push_back(what);
    if (onRun) onRun(a);
  }
};

// One-byte "action blocks" that tell frames apart in the log (no real opcodes needed: the
// recording host never interprets them).
std::vector<uint8_t> Mark(uint8_t n) { return {n}; }

struct Played {
  Stage stage;
  MovieClip* root = nullptr;
  explicit Played(const std::vector<uint8_t>& movie, ScriptHost* host = nullptr) {
    stage.SetScriptHost(host);
    root = stage.LoadLevel(0, Parse(movie));
  }
  // Frame 1, then `more` frames.
  std::string After(int more) {
    stage.RunFrame(false);
    for (int i = 0; i < more; ++i) stage.RunFrame(true);
    return DumpStage(stage);
  }
};

struct DumpCase {
  const char* name;
  std::function<std::vector<uint8_t>()> movie;
  int frames;  // frames played after the first
  std::function<void(Stage&, MovieClip&)> then;
  const char* dump;
};

const std::string kShapeLine = " Shape name \"\" ";

std::vector<DumpCase> DumpCases() {
  return {
      {"place_move_replace_remove",
       [] {
         SwfBuilder b;
         b.Tag(2, RectShape(1, 100, 100)).Tag(2, RectShape(2, 50, 50));
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1, .translate = std::pair{20, 40}}))
             .ShowFrame();
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .move = true, .translate = std::pair{60, 80}})).ShowFrame();
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 2, .move = true})).ShowFrame();
         b.Tag(kPlace2, PlaceObject2({.depth = 2, .character = 1}))
             .Tag(kRemove2, RemoveObject2(1))
             .ShowFrame();
         return b.Build();
       },
       2, nullptr,
       "level 0: frame 3/4 playing\n"
       "  depth 1 id 2 Shape name \"\" matrix (1 0 0 1 60 80) cxform identity clip 0 ratio 0\n"},
      {"last_frame_removes_and_places",
       [] {
         SwfBuilder b;
         b.Tag(2, RectShape(1, 100, 100));
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1, .alphaAdd = 7})).ShowFrame();
         b.Tag(kPlace2, PlaceObject2({.depth = 2, .character = 1, .scale = 2.0}))
             .Tag(kRemove2, RemoveObject2(1));
         b.ShowFrame();
         return b.Build();
       },
       1, nullptr,
       "level 0: frame 2/2 playing\n"
       "  depth 2 id 1 Shape name \"\" matrix (2 0 0 2 0 0) cxform identity clip 0 ratio 0\n"},
      {"colour_transform_clip_depth_and_ratio",
       [] {
         SwfBuilder b;
         b.Tag(2, RectShape(1, 100, 100));
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1, .clipDepth = 3}));
         b.Tag(kPlace2, PlaceObject2({.depth = 2, .character = 1, .ratio = 500, .alphaAdd = 9})).ShowFrame();
         return b.Build();
       },
       0, nullptr,
       "level 0: frame 1/1 playing\n"
       "  depth 1 id 1 Shape name \"\" matrix (1 0 0 1 0 0) cxform identity clip 3 ratio 0\n"
       "  depth 2 id 1 Shape name \"\" matrix (1 0 0 1 0 0) cxform (256 256 256 256 + 0 0 0 9) clip 0 ratio "
       "500\n"},
      {"sprites_play_their_own_timelines",
       [] {
         SwfBuilder inner;
         inner.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
         inner.Tag(kPlace2, PlaceObject2({.depth = 1, .move = true, .translate = std::pair{5, 5}}))
             .ShowFrame();
         inner.ShowFrame();
         SwfBuilder b;
         b.Tag(2, RectShape(1, 10, 10)).Tag(kSprite, Sprite(3, 3, inner.TagBytes()));
         b.Tag(kPlace2, PlaceObject2({.depth = 4, .character = 3, .name = std::string("spin")})).ShowFrame();
         return b.Build();
       },
       4, nullptr,
       "level 0: frame 1/1 playing\n"
       "  depth 4 id 3 MovieClip name \"spin\" matrix (1 0 0 1 0 0) cxform identity clip 0 ratio 0 frame 2/3 "
       "playing\n"
       "    depth 1 id 1 Shape name \"\" matrix (1 0 0 1 5 5) cxform identity clip 0 ratio 0\n"},
      {"goto_back_past_a_removal_makes_it_anew",
       [] {
         SwfBuilder b;
         b.Tag(2, RectShape(1, 10, 10));
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1, .translate = std::pair{1, 1}})).ShowFrame();
         b.Tag(kRemove2, RemoveObject2(1)).ShowFrame();
         b.ShowFrame();
         return b.Build();
       },
       2,
       [](Stage& s, MovieClip& root) {
         s.Stop(root);
         s.GotoFrame(root, 0);
       },
       "level 0: frame 1/3 stopped\n"
       "  depth 1 id 1 Shape name \"\" matrix (1 0 0 1 1 1) cxform identity clip 0 ratio 0\n"},
      {"labels_of_a_sprite",
       [] {
         SwfBuilder inner;
         inner.ShowFrame().Label("two").Tag(kPlace2, PlaceObject2({.depth = 2, .character = 1})).ShowFrame();
         SwfBuilder b;
         b.Tag(2, RectShape(1, 10, 10)).Tag(kSprite, Sprite(3, 2, inner.TagBytes()));
         b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 3})).ShowFrame();
         return b.Build();
       },
       0,
       [](Stage& s, MovieClip& root) {
         MovieClip* clip = root.ChildAt(1)->AsClip();
         s.Stop(*clip);
         EXPECT_FALSE(s.GotoLabel(*clip, u"three"));
         EXPECT_TRUE(s.GotoLabel(*clip, u"TWO"));  // labels match in any case
       },
       "level 0: frame 1/1 playing\n"
       "  depth 1 id 3 MovieClip name \"instance1\" matrix (1 0 0 1 0 0) cxform identity clip 0 ratio 0 "
       "frame "
       "2/2 "
       "stopped\n"
       "    depth 2 id 1 Shape name \"\" matrix (1 0 0 1 0 0) cxform identity clip 0 ratio 0\n"},
  };
}

class StageDumps : public ::testing::TestWithParam<DumpCase> {};

TEST_P(StageDumps, DisplayListAfterTheFrames) {
  const DumpCase& c = GetParam();
  Played p(c.movie());
  std::string dump = p.After(c.frames);
  if (c.then) {
    c.then(p.stage, *p.root);
    dump = DumpStage(p.stage);
  }
  EXPECT_EQ(dump, c.dump);
}

INSTANTIATE_TEST_SUITE_P(Table, StageDumps, ::testing::ValuesIn(DumpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A movie of three frames: a shape at depth 1 placed in frame 1 and moved in frame 2, a second
// placed in frame 2, and depth 1 emptied and given another character in frame 3.
std::vector<uint8_t> RebuildMovie() {
  SwfBuilder b;
  b.Tag(2, RectShape(1, 10, 10)).Tag(2, RectShape(2, 10, 10));
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .move = true, .translate = std::pair{100, 0}}));
  b.Tag(kPlace2, PlaceObject2({.depth = 2, .character = 1})).ShowFrame();
  b.Tag(kRemove2, RemoveObject2(1)).Tag(kPlace2, PlaceObject2({.depth = 1, .character = 2})).ShowFrame();
  return b.Build();
}

TEST(StageJumps, BackwardKeepsPersistingInstancesAndWhatScriptsDidToThem) {
  Played p(RebuildMovie());
  p.After(1);  // frame 2
  DisplayObject* first = p.root->ChildAt(1);
  DisplayObject* second = p.root->ChildAt(2);
  first->name = u"renamed";  // what a script did
  first->transformedByScript = true;
  first->matrix.tx = 555;
  p.stage.GotoFrame(*p.root, 0);
  EXPECT_EQ(p.root->ChildAt(1), first);  // the same instance, placed in frame 1
  EXPECT_EQ(first->name, u"renamed");
  EXPECT_EQ(first->matrix.tx, 555);        // the timeline no longer moves what a script moved
  EXPECT_EQ(p.root->ChildAt(2), nullptr);  // placed after the target frame: gone
  p.stage.GotoFrame(*p.root, 1);
  EXPECT_NE(p.root->ChildAt(2), second);  // made anew
  ASSERT_NE(p.root->ChildAt(2), nullptr);
  p.stage.GotoFrame(*p.root, 2);  // frame 3 replaces depth 1 with another character
  EXPECT_EQ(p.root->ChildAt(1)->CharacterId(), 2);
  p.stage.GotoFrame(*p.root, 0);  // back: a new instance of the frame-1 character
  EXPECT_EQ(p.root->ChildAt(1)->CharacterId(), 1);
  EXPECT_NE(p.root->ChildAt(1), first);
}

TEST(StagePlacing, ATakenDepthRefusesANewInstanceWithTheOriginalsWarning) {
  std::vector<std::string> warnings;
  SwfBuilder b;
  b.Tag(2, RectShape(1, 10, 10)).Tag(2, RectShape(2, 10, 10));
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1}))
      .Tag(kPlace2, PlaceObject2({.depth = 1, .character = 2}));
  // A move that names a character at an empty depth makes the instance.
  b.Tag(kPlace2, PlaceObject2({.depth = 3, .character = 2, .move = true, .translate = std::pair{6, 6}}))
      .ShowFrame();
  Played p(b.Build());
  p.stage.SetWarningOutput([&](std::string_view text) { warnings.emplace_back(text); });
  p.After(0);
  EXPECT_EQ(p.root->ChildAt(1)->CharacterId(), 1);
  ASSERT_NE(p.root->ChildAt(3), nullptr);
  EXPECT_EQ(p.root->ChildAt(3)->matrix.tx, 6);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Failed to place object at depth 1."}));
}

TEST(StageJumps, AForwardJumpRunsOnlyTheTargetFramesActions) {
  SwfBuilder b;
  b.Tag(kDoAction, Mark(1))
      .ShowFrame()
      .Tag(kDoAction, Mark(2))
      .ShowFrame()
      .Tag(kDoAction, Mark(3))
      .ShowFrame();
  RecordingHost host;
  Played p(b.Build(), &host);
  p.After(0);
  p.stage.GotoFrame(*p.root, 2);
  int drained = host.drained;
  p.stage.DrainActions();
  EXPECT_EQ(host.drained, drained + 1);  // the host hears that the queue ran empty
  p.stage.GotoFrame(*p.root, 2);         // already there: nothing runs again
  p.stage.DrainActions();
  EXPECT_EQ(host.drained, drained + 1);  // nor when nothing ran
  EXPECT_EQ(host.log, (std::vector<std::string>{"frame 1", "frame 3"}));
  EXPECT_FALSE(p.stage.GotoFrame(*p.root, 3));
}

TEST(StagePlayheads, PlayLoopStopAndTheHostsLoopSwitch) {
  SwfBuilder b;
  b.Tag(kDoAction, Mark(1)).ShowFrame().Tag(kDoAction, Mark(2)).ShowFrame();
  RecordingHost host;
  Played p(b.Build(), &host);
  p.After(3);  // 1 2 1 2
  EXPECT_EQ(host.log, (std::vector<std::string>{"frame 1", "frame 2", "frame 1", "frame 2"}));
  p.root->looping = false;
  p.stage.RunFrame(true);  // 1
  p.stage.RunFrame(true);  // 2
  p.stage.RunFrame(true);  // rests at the end
  EXPECT_FALSE(p.root->Playing());
  EXPECT_EQ(p.root->CurrentFrame(), 1u);
  EXPECT_FALSE(p.stage.NextFrame(*p.root));
  EXPECT_TRUE(p.stage.PrevFrame(*p.root));
  EXPECT_EQ(p.root->CurrentFrame(), 0u);

  // A one-frame movie does not enter its frame again.
  RecordingHost still;
  Played one(SwfBuilder().Tag(kDoAction, Mark(9)).ShowFrame().Build(), &still);
  one.After(5);
  EXPECT_EQ(still.log, (std::vector<std::string>{"frame 9"}));
}

TEST(StageActions, InitActionsThenConstructorsThenFrameActionsInTheOrderMet) {
  // Frame 1: a frame action, a sprite placed (whose own first frame has an action), and the
  // init action of an exported sprite; frame 2 repeats the init action, which runs only once.
  SwfBuilder inner;
  inner.Tag(kDoAction, Mark(20)).ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(5, 1, inner.TagBytes())).Tag(kExport, ExportAssets({{5, "Widget"}}));
  b.Tag(kDoAction, Mark(10)).Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5}));
  b.Tag(kDoInit, InitAction(5, Mark(30))).Tag(kDoAction, Mark(11)).ShowFrame();
  b.Tag(kDoInit, InitAction(5, Mark(31))).ShowFrame();
  RecordingHost host;
  Played p(b.Build(), &host);
  EXPECT_EQ(p.root->Movie().exports.at(u"Widget"), 5);
  EXPECT_EQ(p.root->Movie().initActions.at(5).size(), 2u);
  p.After(1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"init 30 sprite 5", "initialize id 5", "construct id 5",
                                                "frame 10", "frame 20", "frame 11"}));
}

TEST(StageActions, ActionsOfAClipThatLeftTheTreeDoNotRun) {
  SwfBuilder inner;
  inner.Tag(kDoAction, Mark(20)).ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(5, 1, inner.TagBytes()));
  b.Tag(kDoAction, Mark(10)).Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5})).ShowFrame();
  RecordingHost host;
  Played p(b.Build(), &host);
  host.onRun = [&](const QueuedAction& a) {
    if (!a.actions.empty() && a.actions[0] == 10) p.stage.Remove(*p.root->ChildAt(1));
  };
  p.After(0);
  // The constructor ran before the frame action that removed the clip; its frame action did not.
  EXPECT_EQ(host.log, (std::vector<std::string>{"initialize id 5", "construct id 5", "frame 10"}));
}

TEST(StageActions, EnterFrameEveryFrameAfterTheFirstAndUnloadAsAClipLeaves) {
  SwfBuilder inner;
  inner.ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(5, 1, inner.TagBytes()));
  b.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 5})).ShowFrame();
  b.ShowFrame();
  b.Tag(kRemove2, RemoveObject2(1)).ShowFrame();
  RecordingHost host;
  host.clipEvents = true;
  Played p(b.Build(), &host);
  p.root->looping = false;
  p.After(3);
  // The load event as the clip is placed; then every frame the latest made clip first, and the
  // enterFrame of a clip its parent's frame removes does not run.
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"initialize id 5", "construct id 5", "event 1 id 5", "event 2 id 5",
                                      "event 2 id 0", "event 2 id 0", "event 4 id 5", "event 2 id 0"}));
}

TEST(StageHeap, ReplacedLevelsAndRemovedInstancesAreCollected) {
  SwfBuilder inner;
  inner.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
  SwfBuilder b;
  b.Tag(2, RectShape(1, 10, 10)).Tag(kSprite, Sprite(3, 1, inner.TagBytes()));
  for (uint16_t d = 1; d <= 20; ++d) b.Tag(kPlace2, PlaceObject2({.depth = d, .character = 3}));
  b.ShowFrame();
  auto movie = Parse(b.Build());
  Stage stage;
  size_t live = 0;
  for (int i = 0; i < 50; ++i) {
    stage.LoadLevel(0, movie);
    stage.RunFrame(false);
    stage.CollectGarbage();
    if (i == 0) live = stage.GetHeap().LiveCells();
    EXPECT_EQ(stage.GetHeap().LiveCells(), live);
  }
  EXPECT_EQ(live, 41u);  // the root, 20 clips and their shapes
  // A handle keeps a removed clip (and what it holds) alive; dropping it lets it go.
  Handle<DisplayObject> kept(stage.GetHeap(), stage.Level(0)->ChildAt(1));
  stage.Remove(*kept.get());
  stage.CollectGarbage();  // its unload event, still queued, holds it too
  EXPECT_EQ(stage.GetHeap().LiveCells(), live);
  stage.DrainActions();
  stage.CollectGarbage();
  EXPECT_EQ(stage.GetHeap().LiveCells(), live);
  kept = {};
  stage.CollectGarbage();
  EXPECT_EQ(stage.GetHeap().LiveCells(), live - 2);
  stage.UnloadLevel(0);
  stage.DrainActions();
  stage.CollectGarbage();
  EXPECT_EQ(stage.GetHeap().LiveCells(), 0u);
}

TEST(StageBounds, RecursiveSpritesStopAtTheNestingBound) {
  SwfBuilder inner;
  inner.Tag(kPlace2, PlaceObject2({.depth = 1, .character = 3}))
      .Tag(kPlace2, PlaceObject2({.depth = 2, .character = 3}));
  inner.ShowFrame();
  SwfBuilder b;
  b.Tag(kSprite, Sprite(3, 1, inner.TagBytes()))
      .Tag(kPlace2, PlaceObject2({.depth = 1, .character = 3}))
      .ShowFrame();
  Played p(b.Build());
  p.After(2);
  EXPECT_LE(p.stage.GetHeap().LiveCells(), kMaxInstancesPerFrame + 1);
  EXPECT_FALSE(p.stage.Problems().empty());
}

TEST(FrameClock, RatesAndPacing) {
  EXPECT_DOUBLE_EQ(FramesPerSecond(0x1880), 24.5);
  EXPECT_DOUBLE_EQ(FramesPerSecond(0), 12);
  EXPECT_DOUBLE_EQ(FramesPerSecond(0xFFFF), 120);

  FrameClock c(10);  // 100 ms a frame
  c.Start(0);
  EXPECT_FALSE(c.Due(99));
  EXPECT_TRUE(c.Due(100));
  EXPECT_FALSE(c.Due(150));
  EXPECT_TRUE(c.Due(205));  // a little late: the next deadline stays on the grid
  EXPECT_TRUE(c.Due(300));
  EXPECT_TRUE(c.Due(1000));  // far behind: one frame, and the backlog is dropped
  EXPECT_FALSE(c.Due(1050));
  EXPECT_TRUE(c.Due(1100));
}

}  // namespace
}  // namespace parlo::stage

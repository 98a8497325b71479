// The engine without a window: levels, the clock, loads, variables, ExternalInterface, paint.
#include "player/player.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/swf/tests/swf_builder.h"
#include "player/plain_script_engine.h"

namespace parlo::player {
namespace {

using swf::testing::SwfBuilder;

// Each UTF-16 unit is cut to one char, so this suits ASCII text only, such as the variable paths
// compared below.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Plays the host. Files answer only under the exact address the player asks for, so a successful
// load also proves how that address was resolved.
struct FakeContainer : PlayerContainer {
  std::map<std::u16string, std::vector<uint8_t>> files;
  std::vector<std::u16string> fetched;
  std::function<void(std::u16string_view)> host;  // answers external calls
  bool DeliverExternalCall(std::u16string_view request) override {
    // Without a handler the request counts as undelivered, which differs from a host that takes
    // the request and returns no value.
    if (!host) return false;
    // Runs inside the player's call, so the handler can set the return value, call the movie again
    // or tick before this returns.
    host(request);
    return true;
  }
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view url) override {
    fetched.emplace_back(url);
    auto it = files.find(std::u16string(url));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
};

// Keeps the variables like the plain engine and writes down what the player told it.
struct RecordingEngine : ScriptEngine {
  // Does the real storing of variables. Calls are passed on to it before they are logged, so
  // GetVariable gives true answers in the tests.
  PlainScriptEngine vars;
  std::vector<std::string> log;
  // Stands in for a frame script: it runs while the frame is being entered, after that frame's log
  // entry is written.
  std::function<void(int, size_t)> onFrame;
  void LevelLoaded(int level, stage::MovieClip& root) override {
    vars.LevelLoaded(level, root);
    log.push_back("load " + std::to_string(level));
  }
  void LevelUnloaded(int level) override {
    vars.LevelUnloaded(level);
    log.push_back("unload " + std::to_string(level));
  }
  void FrameEntered(stage::MovieClip& clip, size_t frame) override {
    // Only level roots are logged, so the expected logs hold one entry per level and frame,
    // whatever clips a movie contains.
    if (!clip.IsRoot()) return;
    int level = clip.Level();
    log.push_back("frame " + std::to_string(level) + ":" + std::to_string(frame));
    if (onFrame) onFrame(level, frame);
  }
  void SetRootVariables(int level, const VariableList& v) override {
    vars.SetRootVariables(level, v);
    log.push_back("vars " + std::to_string(level) + " " + std::to_string(v.size()));
  }
  bool SetVariable(const VariablePath& p, std::u16string_view v) override { return vars.SetVariable(p, v); }
  std::optional<std::u16string> GetVariable(const VariablePath& p) override { return vars.GetVariable(p); }
  std::vector<InputEvent> inputs;
  bool Input(const InputEvent& e) override {
    inputs.push_back(e);
    // Only a mouse press counts as handled, so a test can see that HandleInput hands back the
    // engine's own answer.
    return e.kind == InputEvent::Kind::MouseDown;
  }
  std::optional<ExternalValue> CallExternal(std::u16string_view name,
                                            const std::vector<ExternalValue>&) override {
    // No value means the movie has no such callback, and the player then turns to the callbacks
    // registered by the host code.
    if (name != u"fromMovie") return std::nullopt;
    return ExternalValue::String(u"the movie's answer");
  }
};

struct Fixture : ::testing::Test {
  // Declared before the player and so destroyed after it, because the player works on this
  // container by reference.
  FakeContainer container;
  RecordingEngine* engine = nullptr;
  std::unique_ptr<Player> player;
  void SetUp() override {
    EngineParts parts;
    parts.makeScriptEngine = [this](Player&) {
      auto e = std::make_unique<RecordingEngine>();
      // Taken before ownership passes to the player. The pointer is borrowed and is valid only as
      // long as the player keeps this engine.
      engine = e.get();
      return e;
    };
    player = std::make_unique<Player>(container, parts);
  }
  // The rate is 8.8 fixed point: 10 << 8 is 10 frames per second, or 100 ms a frame. The label
  // comes before the first frame is shown, so "end" names frame 0.
  std::vector<uint8_t> ThreeFrames(uint16_t rate = 10 << 8) {
    return SwfBuilder().Rate(rate).Label("end").Frames(3).Build();
  }
};

using PlayerTest = Fixture;

TEST_F(PlayerTest, FlashVarsAreOnRootBeforeTheFirstFrameRuns) {
  player->SetFlashVars(u"greeting=hello%20there&n=1");
  std::optional<std::u16string> seen;
  // Reads the variable from within the frame entry; a check after the tick could not tell whether
  // the value came in time.
  engine->onFrame = [&](int, size_t) { seen = player->GetVariable(u"greeting"); };
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  EXPECT_FALSE(seen);  // frame 0 waits for the clock
  player->Tick(0);
  EXPECT_EQ(seen, u"hello there");
  // The 2 counts the variables, greeting and n. They are set once the root exists and before its
  // first frame is entered.
  EXPECT_EQ(engine->log, (std::vector<std::string>{"load 0", "vars 0 2", "frame 0:0"}));
}

TEST_F(PlayerTest, LevelsPlayAtTheMainMoviesRate) {
  // This movie asks for one frame per second, yet it must advance every 100 ms along with level 0.
  container.files[u"two.swf"] = SwfBuilder().Rate(1 << 8).Frames(2).Build();
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames(10 << 8)));
  ASSERT_TRUE(player->LoadMovie(3, u"two.swf"));
  EXPECT_DOUBLE_EQ(player->FrameIntervalMs(), 100);
  // The first tick is due at once and the next one 100 ms later, so 1099 is a millisecond early
  // and 1100 is on time.
  EXPECT_TRUE(player->Tick(1000));
  EXPECT_FALSE(player->Tick(1099));
  EXPECT_TRUE(player->Tick(1100));
  EXPECT_TRUE(player->Tick(1200));
  EXPECT_TRUE(player->Tick(1300));
  // In each tick the lower level goes first. The levels wrap on their own: level 3 has two frames
  // and is back at frame 0 when level 0 reaches frame 2.
  EXPECT_EQ(engine->log,
            (std::vector<std::string>{"load 0", "load 3", "frame 0:0", "frame 3:0", "frame 0:1", "frame 3:1",
                                      "frame 0:2", "frame 3:0", "frame 0:0", "frame 3:1"}));
  EXPECT_EQ(player->CurrentFrame(), 0u);
}

TEST_F(PlayerTest, LoadsResolveAgainstTheBaseAndFailCleanly) {
  auto movie = ThreeFrames();
  // These are the addresses after resolving. The first keeps its forward slash, since the base and
  // the relative part are joined without rewriting the separators.
  for (auto url : {u"C:\\run\\sub/a.swf", u"http://host/dir/b.swf", u"file:///c:/x.swf", u"\\\\srv\\c.swf"})
    container.files[url] = movie;
  // Can be fetched but holds only a signature, so the load fails in parsing and not in fetching.
  container.files[u"C:\\run\\bad.swf"] = {'F', 'W', 'S'};

  player->SetBase(u"C:\\run");
  EXPECT_TRUE(player->LoadMovie(0, u"sub/a.swf"));
  // A file URL and a network share path are already absolute, so the base must not be put in front
  // of them.
  EXPECT_TRUE(player->LoadMovie(1, u"file:///c:/x.swf"));
  EXPECT_TRUE(player->LoadMovie(2, u"\\\\srv\\c.swf"));
  player->SetBase(u"http://host/dir");
  // Level 1 is occupied, so this load replaces its movie. With a web base the parts are joined by
  // a forward slash.
  EXPECT_TRUE(player->LoadMovie(1, u"b.swf"));
  EXPECT_EQ(player->FindLevel(1)->url, u"http://host/dir/b.swf");
  // A new base affects later loads only; a level keeps the address it was loaded from.
  EXPECT_EQ(player->FindLevel(0)->url, u"C:\\run\\sub/a.swf");

  player->SetBase(u"C:\\run\\");
  // Four ways to fail: unreadable content, a missing file, a negative level and an empty address.
  // None of them may leave an empty level 4 behind.
  EXPECT_FALSE(player->LoadMovie(4, u"bad.swf"));
  EXPECT_FALSE(player->LoadMovie(4, u"missing.swf"));
  EXPECT_FALSE(player->LoadMovie(-1, u"sub/a.swf"));
  EXPECT_FALSE(player->LoadMovie(4, u""));
  EXPECT_EQ(player->FindLevel(4), nullptr);
  EXPECT_EQ(player->Levels().size(), 3u);
  EXPECT_FALSE(player->PutMovieBytes(std::vector<uint8_t>{'Z', 'W', 'S', 10, 0, 0, 0, 0}));
  EXPECT_EQ(player->FindLevel(0)->url, u"C:\\run\\sub/a.swf");  // the old movie stays
}

TEST_F(PlayerTest, ReplacingLevelZeroStartsAFreshRootWithTheFlashVars) {
  container.files[u"next.swf"] = ThreeFrames();
  player->SetFlashVars(u"project=1");
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  // Set on the old root only and not part of the FlashVars, so it must vanish with that root.
  ASSERT_TRUE(player->SetVariable(u"left", u"over"));
  player->Tick(0);
  // A frame script asks for a level-0 load; it lands at the start of the next tick.
  engine->onFrame = [&](int, size_t) {
    engine->onFrame = nullptr;
    EXPECT_TRUE(player->QueueLoadMovie(0, u"next.swf"));
  };
  player->Tick(100);
  // Movies given as bytes have no address, so the empty url shows that the old movie is still in
  // place after the tick that queued the load.
  EXPECT_EQ(player->FindLevel(0)->url, u"");
  // The old movie's next frame would be due at 200. The queued load does not wait for it, and the
  // new movie enters frame 0 in this same tick.
  player->Tick(150);
  EXPECT_EQ(player->FindLevel(0)->url, u"next.swf");
  EXPECT_EQ(player->GetVariable(u"left"), std::nullopt);
  EXPECT_EQ(player->GetVariable(u"project"), u"1");
  EXPECT_EQ(engine->log.back(), "frame 0:0");
  // A level below zero is refused when it is queued, not later when the load would run.
  EXPECT_FALSE(player->QueueLoadMovie(-2, u"x"));
}

TEST_F(PlayerTest, VariablesAnswerUnderEveryPathForm) {
  EXPECT_FALSE(player->SetVariable(u"x", u"1"));  // no movie yet
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  const std::u16string_view same[] = {u"name", u"_root.name", u"/:name", u"_level0.name"};
  for (auto writer : same) {
    // The plain name writes v and the other forms w, so a form with storage of its own would
    // answer differently from the plain name.
    ASSERT_TRUE(player->SetVariable(writer, Narrow(writer) == "name" ? u"v" : u"w"));
    for (auto reader : same) EXPECT_EQ(player->GetVariable(reader), player->GetVariable(u"name"));
  }
  // The dot makes a path of object and member. The value has to come back unchanged, braces and
  // punctuation included.
  EXPECT_TRUE(player->SetVariable(u"qov.__callFunction", u"onX!}}v{}!a"));
  EXPECT_EQ(player->GetVariable(u"qov.__callFunction"), u"onX!}}v{}!a");
  EXPECT_EQ(player->GetVariable(u"_root.qov.__callFunction"), u"onX!}}v{}!a");
  // The last part alone names a variable on the root, which is a different place from the member
  // of qov.
  EXPECT_EQ(player->GetVariable(u"__callFunction"), std::nullopt);
  EXPECT_FALSE(player->SetVariable(u"_level5.x", u"1"));  // no such level
  // An empty part between two dots makes the whole path invalid, and nothing is stored.
  EXPECT_FALSE(player->SetVariable(u"a..b", u"1"));
  EXPECT_EQ(player->GetVariable(u"never"), std::nullopt);
}

TEST_F(PlayerTest, CallFunctionAsksTheMoviesCallbacksBeforeTheHostCodes) {
  // The recording engine answers to this name too, so the reply shows which side was asked first.
  // No movie is loaded, and the call works all the same.
  player->AddExternalCallback(u"fromMovie", [](const std::vector<ExternalValue>&) {
    return ExternalValue::String(u"the host code's answer");
  });
  std::u16string reply;
  ASSERT_TRUE(player->CallFunction(EncodeInvoke(u"fromMovie", {}), reply));
  EXPECT_EQ(reply, EncodeValue(ExternalValue::String(u"the movie's answer")));
}

TEST_F(PlayerTest, CallFunctionReachesOnlyRegisteredCallbacksAndCutsTheReply) {
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  std::vector<ExternalValue> got;
  player->AddExternalCallback(u"echo", [&](const std::vector<ExternalValue>& args) {
    got = args;
    return ExternalValue::String(args.empty() ? u"" : args[0].text);
  });
  // A marker text: an unknown name and a malformed request must both leave the caller's reply
  // alone.
  std::u16string reply = u"untouched";
  EXPECT_FALSE(player->CallFunction(
      u"<invoke name=\"missing\" returntype=\"xml\"><arguments></arguments></invoke>", reply));
  EXPECT_FALSE(player->CallFunction(u"<invoke name=\"echo\"", reply));
  EXPECT_EQ(reply, u"untouched");

  // The callback gets the decoded text a<b, and its result is escaped again on the way out.
  ASSERT_TRUE(player->CallFunction(EncodeInvoke(u"echo", {ExternalValue::String(u"a<b")}), reply));
  EXPECT_EQ(reply, u"<string>a&lt;b</string>");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, u"a<b");

  // The tags <string> and </string> take 8 and 9 units, 17 together. The first length fills the
  // limit exactly, the second is one unit over and the third far over.
  for (size_t length : {kCallFunctionReplyLimit - 17, kCallFunctionReplyLimit - 16, size_t(5000)}) {
    ASSERT_TRUE(player->CallFunction(
        EncodeInvoke(u"echo", {ExternalValue::String(std::u16string(length, u'x'))}), reply));
    EXPECT_EQ(reply.size(), std::min(length + 17, kCallFunctionReplyLimit)) << length;
    EXPECT_TRUE(reply.starts_with(u"<string>xxx"));
  }
  // A cut never leaves half a surrogate pair.
  std::u16string pairs;
  for (int i = 0; i < 600; ++i) pairs += u"\U0001F600";
  ASSERT_TRUE(player->CallFunction(EncodeInvoke(u"echo", {ExternalValue::String(pairs)}), reply));
  // The pairs start after the 8 units of the opening tag, and the limit falls in the middle of
  // one. Its first half is dropped as well, so the reply is one unit shorter.
  EXPECT_EQ(reply.size(), kCallFunctionReplyLimit - 1);
}

TEST_F(PlayerTest, CallContainerWaitsForTheReturnValue) {
  // A return value is accepted only while a call is waiting for one.
  EXPECT_FALSE(player->SetReturnValue(u"<string>nobody asked</string>"));
  EXPECT_FALSE(player->CallContainer(u"qov.x", {}));  // no host at all

  std::vector<std::u16string> requests;
  container.host = [&](std::u16string_view request) {
    requests.emplace_back(request);
    if (request.find(u"outer") != request.npos) {
      // The host may call into the movie again while it answers.
      auto inner = player->CallContainer(u"inner", {});
      ASSERT_TRUE(inner);
      EXPECT_TRUE(player->SetReturnValue(u"<string>outer:" + inner->text + u"</string>"));
    } else if (request.find(u"inner") != request.npos) {
      // A modal loop of the host's may tick the player meanwhile: the waiting movie stands still.
      EXPECT_FALSE(player->Tick(5000));
      EXPECT_TRUE(player->SetReturnValue(u"<string>in</string>"));
    }
  };
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  player->Tick(0);
  auto answer =
      player->CallContainer(u"outer", {ExternalValue::String(u"0"), ExternalValue::String(u"<{parlo}>a")});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, u"outer:in");
  EXPECT_TRUE(player->Tick(5000));  // the frames the wait held back
  // The request was noted before the nested one, so it comes first. Markup characters in the
  // arguments are escaped, and the braces stay as they are.
  EXPECT_EQ(requests[0],
            u"<invoke name=\"outer\" "
            u"returntype=\"xml\"><arguments><string>0</string><string>&lt;{parlo}&gt;a</string>"
            u"</arguments></invoke>");
  // The host takes this request but sets nothing, so the call ends without a value and a later
  // return value finds no call to belong to.
  EXPECT_FALSE(player->CallContainer(u"silent", {}));  // the host gave no return value
  EXPECT_FALSE(player->SetReturnValue(u"<string>late</string>"));
}

TEST_F(PlayerTest, JumpsEnterFramesAndReportFailures) {
  EXPECT_FALSE(player->GotoFrame(0));
  EXPECT_FALSE(player->Stop());
  EXPECT_FALSE(player->Play());
  // The label follows the first shown frame, so "deep" names frame 1.
  container.files[u"l1.swf"] = SwfBuilder().Frames(1).Label("deep").Frames(1).Build();
  ASSERT_TRUE(player->PutMovieBytes(ThreeFrames()));
  ASSERT_TRUE(player->LoadMovie(1, u"l1.swf"));
  engine->log.clear();
  EXPECT_TRUE(player->GotoFrame(1));
  EXPECT_FALSE(player->GotoFrame(3));
  EXPECT_FALSE(player->GotoFrame(-1));
  EXPECT_TRUE(player->GotoLabel(u"/", u"end"));
  EXPECT_TRUE(player->GotoLabel(u"_level1", u"deep"));
  EXPECT_FALSE(player->GotoLabel(u"/", u"nowhere"));
  EXPECT_FALSE(player->GotoLabel(u"/clip", u"end"));
  EXPECT_FALSE(player->GotoLabel(u"_level7", u"end"));
  // Only the three jumps that succeeded enter a frame; "end" is frame 0 of level 0. Bad frame
  // numbers, labels, clips and levels leave no trace.
  EXPECT_EQ(engine->log, (std::vector<std::string>{"frame 0:1", "frame 0:0", "frame 1:1"}));
  EXPECT_TRUE(player->Stop());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->SetLooping(false));
  EXPECT_FALSE(player->IsLooping());
  EXPECT_TRUE(player->StepForward());
  // The jump to "end" left level 0 on frame 0, so one step leads to frame 1.
  EXPECT_EQ(player->CurrentFrame(), 1u);
  // Both levels were started by their jumps: the first tick enters no frame again.
  engine->log.clear();
  player->Tick(0);
  EXPECT_EQ(engine->log, (std::vector<std::string>{}));
}

TEST_F(PlayerTest, InputArrivesWithItsStagePosition) {
  // A 200 x 100 stage shown all in 400 x 400: twice the size, 100 pixels down.
  ASSERT_TRUE(player->PutMovieBytes(SwfBuilder().Size(200, 100).ShowFrame().Build()));
  InputEvent down;
  down.kind = InputEvent::Kind::MouseDown;
  down.x = 200;
  down.y = 150;
  down.viewWidth = down.viewHeight = 400;
  EXPECT_TRUE(player->HandleInput(down));
  InputEvent key;
  key.kind = InputEvent::Kind::KeyDown;
  key.key = 'A';  // no view: the position maps to the stage origin
  EXPECT_FALSE(player->HandleInput(key));
  ASSERT_EQ(engine->inputs.size(), 2u);
  // The point (200, 150) lies 50 pixels below the top bar. Halved, that is (100, 25) in stage
  // pixels, and a pixel has 20 twips.
  EXPECT_DOUBLE_EQ(engine->inputs[0].stageX, 100 * 20);
  EXPECT_DOUBLE_EQ(engine->inputs[0].stageY, 25 * 20);
  EXPECT_EQ(engine->inputs[1].key, uint32_t('A'));
  EXPECT_DOUBLE_EQ(engine->inputs[1].stageX, 0);
}

TEST_F(PlayerTest, AStageWithANegativeOriginMapsItsCornersToTheWindows) {
  // Stage x from -20 to 180 pixels, y from -10 to 90, shown exactly in 400 x 200.
  ASSERT_TRUE(player->PutMovieBytes(SwfBuilder().Stage(-400, 3600, -200, 1800).ShowFrame().Build()));
  // The stage is 200 x 100 pixels, so both scales are 0.1 view pixels per twip. The offsets are 40
  // and 20, which move the negative origin to the view's corner.
  player->SetScaleMode(ScaleMode::ExactFit);
  StageView v = player->View(400, 200);
  EXPECT_DOUBLE_EQ(v.offsetX + -400 * v.scaleX, 0);
  EXPECT_DOUBLE_EQ(v.offsetY + -200 * v.scaleY, 0);
  EXPECT_DOUBLE_EQ(v.offsetX + 3600 * v.scaleX, 400);
  InputEvent e;
  e.x = 0, e.y = 0, e.viewWidth = 400, e.viewHeight = 200;
  player->HandleInput(e);
  ASSERT_EQ(engine->inputs.size(), 1u);
  // The way back must undo the offset as well: (0 - 40) / 0.1 is -400.
  EXPECT_DOUBLE_EQ(engine->inputs[0].stageX, -400);
  EXPECT_DOUBLE_EQ(engine->inputs[0].stageY, -200);
}

// Keeps the view it was given and marks the first pixel, so a test can tell that drawing comes
// after the background fill.
struct MarkRenderer : render::Renderer {
  StageView seen;
  void Draw(const stage::Stage&, const StageView& view, PixelBuffer& target) override {
    seen = view;
    target.pixels[0] = 0x12345678;
  }
};

TEST(PlayerPaint, BackgroundPrecedenceTransparencyAndTheRenderer) {
  FakeContainer container;
  MarkRenderer* renderer = nullptr;
  EngineParts parts;
  parts.makeRenderer = [&](Player&) {
    auto r = std::make_unique<MarkRenderer>();
    renderer = r.get();
    return r;
  };
  Player player(container, parts);
  PixelBuffer buffer;
  buffer.Resize(40, 20);
  player.Paint(buffer);
  EXPECT_EQ(buffer.At(39, 19), 0xFFFFFFFFu);  // no movie: white
  ASSERT_TRUE(
      player.PutMovieBytes(SwfBuilder().Size(20, 20).Background(0x11, 0x22, 0x33).ShowFrame().Build()));
  player.Paint(buffer);
  EXPECT_EQ(buffer.At(39, 19), 0xFF112233u);  // letterbox too
  EXPECT_EQ(buffer.At(0, 0), 0x12345678u);
  // The square stage fits the 40 x 20 buffer at scale 1 and is centred, which leaves 10 pixels on
  // either side.
  EXPECT_EQ(renderer->seen.frame, (PixelRect{10, 0, 30, 20}));

  // A colour set here goes before the movie's own, and -1 gives the movie's colour back. Other
  // values outside 0 to 0xFFFFFF are refused and change nothing.
  EXPECT_TRUE(player.SetBackgroundColor(0x00FF00));
  EXPECT_FALSE(player.SetBackgroundColor(0x1000000));
  EXPECT_FALSE(player.SetBackgroundColor(-2));
  player.Paint(buffer);
  EXPECT_EQ(buffer.At(5, 5), 0xFF00FF00u);
  EXPECT_TRUE(player.SetBackgroundColor(-1));
  EXPECT_EQ(player.BackgroundColor(), 0x112233u);

  player.SetTransparent(true);
  player.Paint(buffer);
  // Transparent painting clears to zero, alpha included, so the movie's background colour is not
  // used.
  EXPECT_EQ(buffer.At(5, 5), 0u);
  EXPECT_FALSE(player.SetAlignMode(16));
  EXPECT_TRUE(player.SetAlignMode(kAlignLeft));
  player.SetScaleMode(ScaleMode::NoScale);
  player.Paint(buffer);
  // The scale was 1 before too, so the move from 10 to 0 comes from the left alignment alone.
  EXPECT_EQ(renderer->seen.frame, (PixelRect{0, 0, 20, 20}));
}

}  // namespace
}  // namespace parlo::player

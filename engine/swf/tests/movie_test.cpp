// The SWF container, the tag stream cut into frames, and the timeline and its clock.
#include "engine/swf/movie.h"

#include <gtest/gtest.h>

#include "engine/swf/tests/swf_builder.h"

namespace parlo::swf {
namespace {

using testing::SwfBuilder;

// A refused movie fails the test with the reader's own reason, narrowed to bytes for printing, and
// comes back null, so callers assert on the result before they dereference it.
std::shared_ptr<const Movie> Parse(const std::vector<uint8_t>& bytes) {
  std::u16string error;
  auto m = ParseMovie(bytes, error);
  EXPECT_TRUE(m) << std::string(error.begin(), error.end());
  return m;
}

// Labels fall on frame 0 ("intro"), frame 2 ("main" and "again") and frame 3 ("intro" once more),
// counting from zero, which covers two names on one frame and one name on two frames.
SwfBuilder LabelledMovie() {
  SwfBuilder b;
  b.Version(8).Size(320, 240).Rate(0x1880).FileAttributes(0).Background(0x10, 0x20, 0x30);
  b.Label("intro")
      .ShowFrame()
      .ShowFrame()
      .Label("main")
      .Label("again")
      .ShowFrame()
      .Label("intro")
      .ShowFrame();
  // Two 16-bit values, low byte first: 0x0100 is the recursion depth of 256 and 0x000f the timeout
  // of 15 seconds.
  b.Tag(65, {0x00, 0x01, 0x0f, 0x00});
  return b;
}

TEST(SwfMovie, PlainAndCompressedMoviesGiveTheSameModel) {
  for (bool compressed : {false, true}) {
    auto m = Parse(LabelledMovie().Compressed(compressed).Build());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->compressed, compressed);
    EXPECT_EQ(m->version, 8);
    EXPECT_EQ(m->frameRect.WidthTwips(), 320 * 20);
    EXPECT_EQ(m->frameRect.HeightTwips(), 240 * 20);
    // The rate is 8.8 fixed point and is kept as stored: 0x1880 is 24.5 frames a second.
    EXPECT_EQ(m->frameRate, 0x1880);
    EXPECT_EQ(m->backgroundColor, (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(m->fileAttributes, 0u);
    ASSERT_TRUE(m->scriptLimits);
    EXPECT_EQ(m->scriptLimits->maxRecursionDepth, 256);
    EXPECT_EQ(m->scriptLimits->timeoutSeconds, 15);
    // Four ShowFrames, then the ScriptLimits tag makes a fifth frame of its own.
    EXPECT_EQ(m->frames.size(), 5u);
    EXPECT_EQ(m->labels.at(u"intro"), 0u);  // the first of the duplicates
    EXPECT_EQ(m->labels.at(u"main"), 2u);
    EXPECT_EQ(m->labels.at(u"again"), 2u);
    EXPECT_FALSE(m->truncated);
  }
}

TEST(SwfMovie, FramesHoldTheirTagsAndLongTagsRead) {
  SwfBuilder b;
  // Three bytes fit the short header; the 100-byte body takes the long form, with its length in a
  // separate 32-bit field.
  b.Tag(12, std::vector<uint8_t>(3, 0xAA))
      .ShowFrame()
      .Tag(12, std::vector<uint8_t>(100, 0xBB), true)
      .Tag(26, {1, 2})
      .ShowFrame();
  auto m = Parse(b.Build());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->frames.size(), 2u);
  // ShowFrame closes a frame but takes no place in the tag list, so the first frame counts one tag
  // and the second starts at index 1.
  EXPECT_EQ(m->frames[0].tagCount, 1u);
  EXPECT_EQ(m->frames[1].firstTag, 1u);
  EXPECT_EQ(m->frames[1].tagCount, 2u);
  const TagRecord& longTag = m->tags[1];
  EXPECT_EQ(longTag.code, 12);
  ASSERT_EQ(longTag.length, 100u);
  // The last byte is checked because a body offset that forgot the four extra length bytes would
  // land on another value or miss the end.
  EXPECT_EQ(m->TagBody(longTag)[99], 0xBB);
}

TEST(SwfMovie, TheFirstOfTwoBackgroundsAndAStageWithANegativeOrigin) {
  auto m = Parse(SwfBuilder()
                     .Stage(-410, 8010, -205, 6000)
                     .Background(0x10, 0x20, 0x30)
                     .ShowFrame()
                     .Background(0xA0, 0xB0, 0xC0)
                     .ShowFrame()
                     .Build());
  ASSERT_TRUE(m);
  // The second background arrives a frame later and must not replace the first.
  EXPECT_EQ(m->backgroundColor, (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(m->frameRect, (Rect{-410, 8010, -205, 6000}));
  // The extent is max minus min, so a negative origin adds to it: 8010 + 410 = 8420 and 6000 + 205
  // = 6205.
  EXPECT_EQ(m->frameRect.WidthTwips(), 8420);
  EXPECT_EQ(m->frameRect.HeightTwips(), 6205);
}

TEST(SwfMovie, MemoryStaysBoundedOnMoviesOfTinyRecords) {
  // Two-byte tags past the timeline's bound: the timeline stops there.
  SwfBuilder many;
  // No ShowFrame is written, so every tag falls into one open frame and the tags alone reach the
  // bound.
  for (size_t i = 0; i < kMaxTimelineTags + 10; ++i) many.Tag(77, {});
  auto m = Parse(many.Build());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->tags.size() + m->frames.size(), kMaxTimelineTags + 1);  // and the last open frame
  EXPECT_TRUE(m->truncated);

  // A shape of one-bit-wide edges past its bound is refused, with the reason.
  std::vector<uint8_t> body;
  // A shape body built by hand: id 1, its bounds, then empty fill and line style lists, since only
  // the number of edges matters here.
  testing::Put16(body, 1);
  testing::Append(body, testing::RectBits(0, 10, 0, 10));
  body.insert(body.end(), {0, 0});
  testing::BitWriter edges;
  // Four bits each for the widths of fill and line indexes, both zero.
  edges.Put(0, 8);
  // Read from the left: 1 edge, 1 straight, 0000 for two-bit deltas, 0 not a general line, 0
  // horizontal, 01 a step of one twip. The loop runs to the bound inclusive, so it writes one edge
  // too many.
  for (size_t i = 0; i <= kMaxEdgesPerShape; ++i) edges.Put(0b1100000001, 10);  // a horizontal line, 2 bits
  edges.Put(0, 6);
  testing::Append(body, edges.Take());
  auto shape = Parse(SwfBuilder().Tag(2, body).ShowFrame().Build());
  ASSERT_TRUE(shape);
  // Only the shape is refused: the movie around it still parses, lacks character 1 and records one
  // problem.
  EXPECT_FALSE(shape->FindCharacter(1));
  ASSERT_EQ(shape->problems.size(), 1u);
  EXPECT_NE(shape->problems[0].find("edges"), std::string::npos);
}

TEST(SwfMovie, EmptyMovieStillHasOneFrame) {
  auto m = Parse(SwfBuilder().Build());
  ASSERT_TRUE(m);
  // With no ShowFrame at all there is still an open frame, so code that plays a movie can count on
  // frame 0.
  EXPECT_EQ(m->frames.size(), 1u);
  EXPECT_FALSE(m->backgroundColor);
}

TEST(SwfMovie, CutShortStreamKeepsItsCompleteTags) {
  auto bytes = SwfBuilder()
                   .Label("a")
                   .ShowFrame()
                   .Label("b")
                   .ShowFrame()
                   .Tag(12, std::vector<uint8_t>(50, 1), true)
                   .Build(false);
  // The last tag promised 50 bytes and now has 40; there is no End tag after it, so the cut falls
  // inside its body.
  bytes.resize(bytes.size() - 10);
  auto m = Parse(bytes);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->truncated);
  // The incomplete tag is dropped and opens no third frame.
  EXPECT_EQ(m->frames.size(), 2u);
  EXPECT_EQ(m->labels.size(), 2u);

  auto packed = SwfBuilder().Compressed().Label("a").ShowFrame().Frames(40).Build();
  packed.resize(packed.size() - 4);  // drops the zlib trailer
  m = Parse(packed);
  ASSERT_TRUE(m);
  // The whole body can still be inflated, but without its checksum the stream never finishes, and
  // that alone counts as truncated.
  EXPECT_TRUE(m->truncated);
  EXPECT_EQ(m->labels.at(u"a"), 0u);
}

TEST(SwfMovie, CompressedBodyIsAsLongAsItInflatesWhateverTheHeaderClaims) {
  const auto plain = SwfBuilder().Label("x").Frames(30).Build();
  // One claim is far too large (200 MiB) and one far too small (9 bytes); neither may decide the
  // size of the body.
  for (uint32_t claimed : {uint32_t(200) << 20, uint32_t(9)}) {
    auto packed = SwfBuilder().Compressed().Label("x").Frames(30).Build();
    // Bytes 4 to 7 hold the length, low byte first, outside the compressed part, so the zlib
    // stream stays intact.
    for (int i = 0; i < 4; ++i) packed[4 + i] = uint8_t(claimed >> (8 * i));
    auto m = Parse(packed);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->body.size(), plain.size() - 8) << claimed;
    EXPECT_EQ(m->frames.size(), 30u);
    EXPECT_FALSE(m->truncated);
  }
}

TEST(SwfMovie, RefusesWhatIsNoMovie) {
  auto good = SwfBuilder().Build();
  auto zws = good;
  zws[0] = 'Z';
  auto other = good;
  other[1] = 'X';
  auto badZlib = SwfBuilder().Compressed().Build();
  // Byte 8 starts the zlib stream, so this breaks its two-byte header and the next line the first
  // byte of compressed data.
  badZlib[9] ^= 0xFF;
  badZlib[10] ^= 0xFF;
  // In the fifth case 0xFF opens a rectangle of 31-bit fields with nothing behind it to fill them.
  const std::vector<uint8_t> cases[] = {
      {}, {'F', 'W', 'S', 8}, zws, other, {'F', 'W', 'S', 8, 20, 0, 0, 0, 0xFF}, badZlib};
  for (const auto& bytes : cases) {
    // A fresh string for each case, so a reason left by an earlier one can't pass for this one.
    std::u16string error;
    EXPECT_FALSE(ParseMovie(bytes, error)) << bytes.size();
    EXPECT_FALSE(error.empty());
  }
  std::u16string error;
  ParseMovie(zws, error);
  EXPECT_NE(error.find(u"ZWS"), std::u16string::npos);
}

TEST(SwfMovie, LabelsOfOldMoviesAreLatin1AndOfNewOnesUtf8) {
  // Byte E9 alone is é in Latin-1 but not valid UTF-8, while C3 A9 is é in UTF-8, so each version
  // must pick its own decoding to reach the same label.
  auto old = Parse(SwfBuilder().Version(5).Label("caf\xe9").ShowFrame().Build());
  auto current = Parse(SwfBuilder().Version(6).Label("caf\xc3\xa9").ShowFrame().Build());
  ASSERT_TRUE(old && current);
  EXPECT_TRUE(old->labels.contains(u"caf\u00e9"));
  EXPECT_TRUE(current->labels.contains(u"caf\u00e9"));
}

}  // namespace
}  // namespace parlo::swf

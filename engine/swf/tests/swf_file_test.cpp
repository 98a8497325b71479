// The SWF container reader and the tag walker every movie reader goes through.
#include "engine/swf/swf_file.h"

#include <gtest/gtest.h>

#include "engine/swf/inflate.h"
#include "engine/swf/tests/swf_builder.h"

namespace parlo::swf {
namespace {

using testing::SwfBuilder;

// Each case breaks a different stage of opening, and each must yield its own error code, a
// readable reason and no file.
TEST(OpenSwf, RefusesWhatIsNotAReadableMovieWithAReason) {
  std::vector<uint8_t> cws = SwfBuilder().Compressed().Build();
  std::vector<uint8_t> garbage = cws;
  // Starts after the eight header bytes, so the signature still says compressed and only inflating
  // can fail.
  for (size_t i = 8; i < garbage.size(); ++i) garbage[i] = 0x5A;
  std::vector<uint8_t> zws = SwfBuilder().Build();
  zws[0] = 'Z';
  std::vector<uint8_t> xws = zws;
  xws[0] = 'X';
  struct Case {
    std::vector<uint8_t> bytes;
    OpenError error;
  } cases[] = {
      {{'F', 'W', 'S'}, OpenError::ShorterThanHeader},
      {xws, OpenError::NotAMovie},
      {zws, OpenError::Lzma},
      {garbage, OpenError::DoesNotInflate},
      {{'F', 'W', 'S', 8, 9, 0, 0, 0, 0x78}, OpenError::HeaderCutShort},  // rectangle of 15-bit fields
      {{'F', 'W', 'S', 8, 9, 0, 0, 0, 0x00}, OpenError::HeaderCutShort},  // no rate and count
  };
  // For the two cut headers: 0x78 asks for 5 + 4 × 15 = 65 bits, nine bytes where the body has
  // one, while 0x00 is a complete rectangle of zero-width fields that leaves nothing for the rate.
  for (const Case& c : cases) {
    auto r = OpenSwf(c.bytes, BodyRule::KeepWhatInflates);
    EXPECT_FALSE(r.file);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.reason.empty());
  }
  EXPECT_NE(OpenSwf(zws, BodyRule::KeepWhatInflates).reason.find("LZMA"), std::string::npos);
}

TEST(OpenSwf, ReadsTheHeaderOfPlainAndCompressedMovies) {
  for (bool compressed : {false, true}) {
    auto bytes =
        SwfBuilder().Version(9).Stage(-200, 4000, 20, 3000).Rate(0x1880).Compressed(compressed).Build();
    // The strict rule must accept both forms, which shows that a well-made compressed movie passes
    // it too.
    auto r = OpenSwf(bytes, BodyRule::WholeWithinDeclaredLength);
    ASSERT_TRUE(r.file) << r.reason;
    EXPECT_EQ(r.file->compression, compressed ? Compression::Zlib : Compression::None);
    EXPECT_EQ(r.file->version, 9);
    EXPECT_EQ(r.file->frameRect, (Rect{-200, 4000, 20, 3000}));
    EXPECT_EQ(r.file->frameRate, 0x1880);
    EXPECT_EQ(r.file->frameCount, 1);
    // The declared length includes the eight-byte header and refers to the inflated body.
    EXPECT_EQ(r.file->declaredLength, r.file->body.size() + 8);
    EXPECT_FALSE(r.file->inflateCutShort);
  }
}

TEST(OpenSwf, ACompressedBodyCutShortIsKeptByThePlayerAndRefusedByTheStrictRule) {
  auto whole = SwfBuilder().Compressed().Frames(50).Build();
  // Six bytes are the four of the checksum and the last two of the compressed data.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 6);  // drops the stream's end
  auto kept = OpenSwf(cut, BodyRule::KeepWhatInflates);
  ASSERT_TRUE(kept.file);
  EXPECT_TRUE(kept.file->inflateCutShort);
  EXPECT_FALSE(OpenSwf(cut, BodyRule::WholeWithinDeclaredLength).file);

  // A header declaring fewer bytes than the body holds: the player reads on, the strict rule refuses.
  auto small = whole;
  // Declares 20 bytes where the movie really has 123.
  small[4] = 20, small[5] = small[6] = small[7] = 0;
  auto lenient = OpenSwf(small, BodyRule::KeepWhatInflates);
  ASSERT_TRUE(lenient.file);
  // The untouched copy still holds the true length: 8 header bytes, 9 of rectangle, 4 of rate and
  // count, 100 for fifty ShowFrames and 2 for End make 123, so its low two bytes are enough.
  EXPECT_EQ(lenient.file->body.size() + 8, uint32_t(whole[4] | whole[5] << 8));
  EXPECT_FALSE(OpenSwf(small, BodyRule::WholeWithinDeclaredLength).file);
}

TEST(InflateZlib, StopsAtItsLimitAndSaysTheStreamIsIncomplete) {
  std::vector<uint8_t> data(100000, 7);
  uLongf n = compressBound(uLong(data.size()));
  std::vector<uint8_t> packed(n);
  ASSERT_EQ(compress(packed.data(), &n, data.data(), uLong(data.size())), Z_OK);
  packed.resize(n);
  // The second argument is the expected size and the third the hard limit; output that exactly
  // fills the limit still counts as complete.
  auto exact = InflateZlib(packed, data.size(), data.size());
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->complete);
  EXPECT_EQ(exact->bytes, data);
  auto grown = InflateZlib(packed, 10, 1 << 20);  // a header that promised too little
  ASSERT_TRUE(grown);
  EXPECT_TRUE(grown->complete);
  EXPECT_EQ(grown->bytes.size(), data.size());
  // The limit wins over the expected size: the first 4096 bytes are kept and the result is marked
  // incomplete.
  auto capped = InflateZlib(packed, data.size(), 4096);
  ASSERT_TRUE(capped);
  EXPECT_FALSE(capped->complete);
  EXPECT_EQ(capped->bytes.size(), 4096u);
}

TEST(TagWalker, WalksShortAndLongTagsAndStopsWhereATagRunsPastTheEnd) {
  // Tag 9 short (3 bytes), tag 12 long form (2 bytes), End, then a header promising 5 bytes of 1.
  const std::vector<uint8_t> tags = {0x43, 0x02, 1, 2, 3,    0x3F, 0x03, 2,    0,
                                     0,    0,    7, 7, 0x00, 0x00, 0x45, 0x00, 0xEE};
  // The base of 100 is added to each offset, so records can refer to a larger buffer than the one
  // walked.
  TagWalker w(tags, 100);
  TagRecord t;
  ASSERT_TRUE(w.Next(t));
  // The body starts after the two-byte header: 100 + 2.
  EXPECT_EQ(t, (TagRecord{9, 102, 3}));
  ASSERT_TRUE(w.Next(t));
  // The long header begins at index 5 and takes six bytes, which puts the body at index 11.
  EXPECT_EQ(t, (TagRecord{12, 111, 2}));
  ASSERT_TRUE(w.Next(t));
  // End comes out as an ordinary record and the walker goes on behind it; stopping there is up to
  // the caller.
  EXPECT_EQ(t, (TagRecord{0, 115, 0}));
  // The last header, 0x0045, is code 1 with 5 bytes, but a single byte is left.
  EXPECT_FALSE(w.Next(t));
  EXPECT_TRUE(w.CutShort());

  const std::vector<uint8_t> oneByte = {0x40};
  TagWalker h(oneByte);
  // Half a header counts as cut short, while the empty input below is a normal end; Next returns
  // false for both, so only CutShort tells them apart.
  EXPECT_FALSE(h.Next(t));
  EXPECT_TRUE(h.CutShort());
  TagWalker empty({});
  EXPECT_FALSE(empty.Next(t));
  EXPECT_FALSE(empty.CutShort());
}

}  // namespace
}  // namespace parlo::swf

/*
 * Builds small SWF movies in memory and checks what MovieHeaderReader reports for them.
 * Rect550x400 and Tag produce the parts, and Movie joins them behind the 8-byte start, compressing
 * the body on request. One table holds movies that must be read, some with damaged tags or a wrong
 * length; the last test holds movies that must be refused with the header left untouched.
 */
#include "package/movie_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace parlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The rectangle 0..550 x 0..400 pixels in twips with 15-bit values: 5 + 60 bits, 9 bytes.
Bytes Rect550x400() {
  // In the order left, right, top, bottom. At 20 twips to the pixel the largest value is 11000,
  // which fits 15 signed bits (up to 16383).
  const std::uint32_t values[4] = {0, 550 * 20, 0, 400 * 20};
  Bytes out;
  std::vector<int> list;
  // The 5-bit field that gives the width of the four values, highest bit first.
  for (int i = 4; i >= 0; --i) list.push_back((15 >> i) & 1);
  for (const auto v : values)
    for (int i = 14; i >= 0; --i) list.push_back((v >> i) & 1);
  while (list.size() % 8) list.push_back(0);
  // The padding above brought 65 bits to 72, so list[i + j] stays in range for the last byte.
  for (std::size_t i = 0; i < list.size(); i += 8) {
    std::uint8_t b = 0;
    for (int j = 0; j < 8; ++j) b = static_cast<std::uint8_t>(b << 1 | list[i + j]);
    out.push_back(b);
  }
  return out;
}

Bytes Tag(int code, const Bytes& content, bool longForm = false) {
  Bytes out;
  const std::uint32_t size = static_cast<std::uint32_t>(content.size());
  // The low 6 bits hold the length, and 63 there means that a 32-bit length follows. Content of 63
  // bytes or more therefore needs longForm. Code 9 with 3 bytes gives 9 * 64 + 3 = 0x0243, stored
  // as 43 02.
  const std::uint16_t header = static_cast<std::uint16_t>(code << 6 | (longForm ? 63 : size));
  out = {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8)};
  if (longForm) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes Movie(Bytes rate, Bytes tags, bool compressed = false, std::int64_t declared = -1) {
  Bytes body = Rect550x400();
  body.insert(body.end(), rate.begin(), rate.end());
  body.insert(body.end(), {1, 0});  // one frame
  body.insert(body.end(), tags.begin(), tags.end());
  // Taken before compression, because the declared length counts the 8-byte start plus the
  // inflated body. A negative `declared` selects this true length.
  const std::uint32_t length =
      declared >= 0 ? static_cast<std::uint32_t>(declared) : static_cast<std::uint32_t>(body.size() + 8);
  Bytes out = {static_cast<std::uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', 10};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  if (compressed) {
    // compressBound gives room for the worst case; compress then sets `size` to the bytes it used,
    // and the resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(size);
    compress(packed.data(), &size, body.data(), static_cast<uLong>(body.size()));
    packed.resize(size);
    body = packed;
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kRed = Tag(9, {0xFF, 0x00, 0x00});

struct HeaderCase {
  const char* name;
  Bytes movie;
  int frameRate;
  bool background;  // red when found, white otherwise
};

class ReadHeaderCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReadHeaderCases, ReportsSizeRateCountAndBackground) {
  const auto& c = GetParam();
  MovieHeader h;
  ASSERT_TRUE(MovieHeaderReader::Instance().ReadHeader(c.movie.data(), c.movie.size(), h));
  EXPECT_EQ(h.width, 550);
  EXPECT_EQ(h.height, 400);
  EXPECT_EQ(h.version, 10);
  EXPECT_EQ(h.frameRate, c.frameRate);
  EXPECT_EQ(h.frameCount, 1);
  EXPECT_EQ(h.backgroundFound, c.background);
  // Red is 0xFF both in kRed and in the default white, so green and blue are what tell the two
  // apart.
  EXPECT_EQ(h.red, 0xFF);
  EXPECT_EQ(h.green, c.background ? 0x00 : 0xFF);
  EXPECT_EQ(h.blue, c.background ? 0x00 : 0xFF);
}

// The rate is stored as a fraction byte, then a whole byte: {0x80, 12} is 12.5 and reads as 12.
// Damage among the tags costs the background but not the header: 43 02 promises 3 colour bytes,
// one follows, and white is reported. The last case declares 5000 bytes though its body inflates
// to 18, and is still read.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadHeaderCases,
    ::testing::Values(
        HeaderCase{"plain", Movie({0x00, 24}, kRed), 24, true},
        HeaderCase{"fractional_rate", Movie({0x80, 12}, kRed), 12, true},
        HeaderCase{"compressed", Movie({0x00, 24}, kRed, true), 24, true},
        HeaderCase{"long_length_first_tag", Movie({0, 24}, Concat({Tag(43, Bytes(70, 9), true), kRed})), 24,
                   true},
        HeaderCase{"after_short_tags", Movie({0, 24}, Concat({Tag(69, {1, 2, 3, 4}), Tag(0, {}), kRed})), 24,
                   true},
        HeaderCase{"no_background", Movie({0, 24}, Tag(1, {})), 24, false},
        // A long tag claiming 0x7FFFFFFF bytes hides the background tag behind it.
        HeaderCase{"tag_length_past_body",
                   Movie({0, 24}, Concat({Bytes{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}, kRed})), 24, false},
        HeaderCase{"background_tag_cut_short", Movie({0, 24}, Bytes{0x43, 0x02, 0xFF}), 24, false},
        HeaderCase{"compressed_shorter_than_declared", Movie({0, 24}, kRed, true, 5000), 24, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadHeader, RefusesWhatItCannotReadSafely) {
  const Bytes good = Movie({0, 24}, kRed);
  const Bytes cws = Movie({0, 24}, kRed, true);
  Bytes gws = good;
  gws[0] = 'G';
  Bytes shortLength = good;
  // A total of 7 is less than the 8 bytes that every movie starts with.
  shortLength[4] = 7;
  shortLength[5] = shortLength[6] = shortLength[7] = 0;
  // A declared 12 leaves 4 bytes for a body of 18.
  Bytes cwsTooSmall = cws;  // declares fewer bytes than the body inflates to
  cwsTooSmall[4] = 12;
  cwsTooSmall[5] = cwsTooSmall[6] = cwsTooSmall[7] = 0;
  Bytes cwsGarbage = cws;
  for (std::size_t i = 8; i < cwsGarbage.size(); ++i) cwsGarbage[i] = 0x5A;
  // The cuts at 12 and 19 follow from the layout: 8 bytes of start, 9 of rectangle, then 4 of rate
  // and count. The first keeps 4 bytes of the rectangle, the second 2 of the last 4.
  const Bytes cases[] = {
      gws,
      shortLength,
      cwsTooSmall,
      cwsGarbage,
      Bytes(good.begin(), good.begin() + 12),  // body shorter than its rectangle
      Bytes(good.begin(), good.begin() + 19),  // rectangle, but no rate and count
      Bytes{'F', 'W', 'S', 1, 8, 0, 0, 0},     // empty body
      Bytes{'F', 'W', 'S'},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    MovieHeader h;
    // A value no movie here would give, so a header written before the refusal would show.
    h.width = -1;
    EXPECT_FALSE(MovieHeaderReader::Instance().ReadHeader(cases[i].data(), cases[i].size(), h)) << i;
    EXPECT_EQ(h.width, -1) << i;  // nothing filled
  }
}

}  // namespace
}  // namespace parlo

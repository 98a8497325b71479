/*
 * Checks how a black and white mask becomes the rectangles of a window region, working on plain
 * bytes with no window or bitmap handle. Make turns rows of text into an image, and Batches
 * collects what BuildRegionRuns hands to its callback, one inner list per call. Lists are compared
 * whole, so the order of the rectangles and the split into batches both count. The last test takes
 * RegionDataBuffer alone and checks its byte layout, growth and bound.
 */
#include "forms/region_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace parlo {
namespace {

// A bottom-up 32-bit image from rows given top first; '#' is black, '.' white, 'b' (0, 0, 1).
struct Image {
  std::vector<std::uint8_t> bits;
  MaskPixels pixels;
};
Image Make(const std::vector<std::string>& rows) {
  Image image;
  // The width comes from the first row, so there must be at least one row and the others must be
  // as long.
  const auto width = static_cast<std::int32_t>(rows.front().size());
  const auto height = static_cast<std::int32_t>(rows.size());
  image.bits.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      // Turns the row upside down: with two rows, y = 0 is written to the second half of the
      // memory. Four bytes per pixel leave no padding at the end of a row.
      std::uint8_t* p = &image.bits[((height - 1 - y) * width + x) * 4];
      const char c = rows[y][x];
      // '#' needs no branch, since the bytes were zeroed above.
      if (c == '.') p[0] = p[1] = p[2] = 255;
      // One step away from black in a single channel, to prove that near black is not cut.
      if (c == 'b') p[0] = 1;
      p[3] = 0xEE;  // the fourth byte never counts
    }
  image.pixels = {image.bits, width, height, static_cast<std::size_t>(width) * 4};
  return image;
}

std::vector<std::vector<RegionRect>> Batches(const Image& image, std::int32_t dx = 0, std::int32_t dy = 0) {
  std::vector<std::vector<RegionRect>> batches;
  BuildRegionRuns(image.pixels, dx, dy, [&](const RegionDataBuffer& buffer) {
    // Added even when the buffer holds nothing, so an empty batch can be told from no call at all.
    std::vector<RegionRect>& rects = batches.emplace_back();
    for (std::size_t i = 0; i < buffer.count(); ++i) rects.push_back(buffer.rect(i));
  });
  return batches;
}

TEST(RegionRuns, OneRectanglePerRunTopRowFirst) {
  // Right and bottom are exclusive: the white pixel at x = 2 gives {2, 0, 3, 1}.
  EXPECT_EQ(Batches(Make({".#."})), (std::vector<std::vector<RegionRect>>{{{0, 0, 1, 1}, {2, 0, 3, 1}}}));
  // Only exact black is cut; the fourth byte is ignored.
  EXPECT_EQ(Batches(Make({"b#"})), (std::vector<std::vector<RegionRect>>{{{0, 0, 1, 1}}}));
  // The top row is the last one in memory.
  EXPECT_EQ(Batches(Make({"..#", "#.."})),
            (std::vector<std::vector<RegionRect>>{{{0, 0, 2, 1}, {1, 1, 3, 2}}}));
  // All black: one empty batch, the empty region.
  EXPECT_EQ(Batches(Make({"##", "##"})), (std::vector<std::vector<RegionRect>>{{}}));
}

TEST(RegionRuns, OffsetsMoveEveryRectangle) {
  EXPECT_EQ(Batches(Make({".#.", "..."}), 10, 20),
            (std::vector<std::vector<RegionRect>>{{{10, 20, 11, 21}, {12, 20, 13, 21}, {10, 21, 13, 22}}}));
  // Coordinates may go below zero: the white pixel at x = 1 moved by -5 starts at -4.
  EXPECT_EQ(Batches(Make({"#."}), -5, -1), (std::vector<std::vector<RegionRect>>{{{-4, -1, -3, 0}}}));
}

TEST(RegionRuns, FiveThousandRunsComeInBatchesOf2000) {
  // 100 rows of 50 single-pixel runs.
  std::string row;
  // Black between the white pixels keeps the runs apart: 50 per row, so 40 rows fill a batch of
  // 2000.
  for (int i = 0; i < 50; ++i) row += ".#";
  const Image image = Make(std::vector<std::string>(100, row));
  const auto batches = Batches(image);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 2000u);
  EXPECT_EQ(batches[1].size(), 2000u);
  EXPECT_EQ(batches[2].size(), 1000u);
  // The second batch starts at row 40, the third at row 80: every run once, in order.
  EXPECT_EQ(batches[1].front(), (RegionRect{0, 40, 1, 41}));
  EXPECT_EQ(batches[2].front(), (RegionRect{0, 80, 1, 81}));
  EXPECT_EQ(batches[2].back(), (RegionRect{98, 99, 99, 100}));
}

TEST(RegionRuns, ExactlyOneBatchLeavesAnEmptyLastOne) {
  std::string row;
  for (int i = 0; i < 50; ++i) row += ".#";
  const auto batches = Batches(Make(std::vector<std::string>(40, row)));
  // 40 rows of 50 runs fill one batch exactly, and the closing call still comes with no
  // rectangles. A callback must therefore accept an empty batch after a full one.
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].size(), 2000u);
  EXPECT_TRUE(batches[1].empty());
}

std::int32_t Field(std::span<const std::uint8_t> data, std::size_t at) {
  std::int32_t v;
  // Copied byte by byte, since the offset into the data need not be aligned for an int32.
  std::memcpy(&v, data.data() + at, 4);
  return v;
}

TEST(RegionDataBuffer, HeaderRoomAndBound) {
  RegionDataBuffer buffer;
  EXPECT_EQ(buffer.room(), 100u);
  auto data = buffer.data();
  ASSERT_EQ(data.size(), 32u);
  EXPECT_EQ(Field(data, 0), 32);  // header size
  EXPECT_EQ(Field(data, 4), 1);   // rectangles
  EXPECT_EQ(Field(data, 8), 0);   // count
  EXPECT_EQ(Field(data, 12), 0);  // buffer size
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // With nothing appended, left and top start at the largest value so that the first rectangle can
  // pull them down.
  EXPECT_EQ(buffer.bound(), (RegionRect{kMax, kMax, 0, 0}));

  // The hundredth rectangle still fits the starting room; only the next one makes it grow, by
  // another 100.
  for (int i = 0; i < 100; ++i) buffer.Append({i, 3, i + 1, 4});
  EXPECT_EQ(buffer.room(), 100u);
  buffer.Append({-2, 7, 0, 9});
  EXPECT_EQ(buffer.room(), 200u);
  EXPECT_EQ(buffer.count(), 101u);
  // Fetched again because the earlier span covered only the 32 header bytes.
  data = buffer.data();
  EXPECT_EQ(data.size(), 32u + 101 * 16);
  // Skips the header and 100 rectangles of 16 bytes, then the left field, to reach the top of the
  // last one.
  EXPECT_EQ(Field(data, 32 + 100 * 16 + 4), 7);
  EXPECT_EQ(buffer.rect(0), (RegionRect{0, 3, 1, 4}));
  // Left and bottom come from the last rectangle, top from the first hundred, and right from i =
  // 99.
  EXPECT_EQ(buffer.bound(), (RegionRect{-2, 3, 100, 9}));

  buffer.Clear();
  EXPECT_EQ(buffer.count(), 0u);
  // Clearing resets the count and the bound but keeps the room already gained.
  EXPECT_EQ(buffer.room(), 200u);
  EXPECT_EQ(buffer.bound(), (RegionRect{kMax, kMax, 0, 0}));
}

}  // namespace
}  // namespace parlo

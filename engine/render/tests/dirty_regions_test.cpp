// Merging the regions to redraw: what touches or wastes little becomes one, many become their
// union, and the result always covers the input without overlaps.
#include "engine/render/dirty_regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace parlo::render {
namespace {

using Rects = std::vector<IntRect>;

TEST(DirtyRegions, MergesWhatTouchesOrWastesLittle) {
  // Edges are half open: right and bottom lie just outside a rectangle, so a 10 shared as right
  // and left means touching without overlap.
  const IntRect limit{0, 0, 100, 100};
  struct Case {
    const char* name;
    Rects in, out;
  } cases[] = {
      {"empty and outside dropped", {{5, 5, 5, 9}, {200, 0, 210, 10}}, {}},
      {"clipped to the limit", {{-10, 90, 10, 120}}, {{0, 90, 10, 100}}},
      {"far apart stay apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
      {"sharing an edge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      {"a small gap", {{0, 0, 40, 10}, {42, 0, 80, 10}}, {{0, 0, 80, 10}}},
      {"chained through a merge", {{0, 0, 10, 10}, {30, 0, 40, 10}, {10, 0, 30, 2}}, {{0, 0, 40, 10}}},
  };
  // In the small gap case the union holds 800 pixels against 400 + 380, a waste of 20. In the
  // chained case the first two lie 20 apart and meet only through the third, so a merged region
  // must be compared with the rest again.
  for (const Case& c : cases) EXPECT_EQ(MergeRegions(c.in, limit), c.out) << c.name;
  // Many small ones far apart: one around them all.
  Rects many;
  for (int32_t i = 0; i < 20; ++i) many.push_back({i * 5, i * 5, i * 5 + 1, i * 5 + 1});
  // The last square starts at 19 * 5 = 95 and is one pixel wide, hence 96.
  EXPECT_EQ(MergeRegions(many, limit), (Rects{{0, 0, 96, 96}}));
}

TEST(DirtyRegions, CoverEveryPixelOnceOverRandomRectangles) {
  // A fixed seed repeats the same rounds with a given standard library, so a reported round can be
  // replayed.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> at(-20, 120), size(0, 30), count(0, 24);
  const IntRect limit{0, 0, 100, 100};
  for (int round = 0; round < 200; ++round) {
    Rects in;
    for (int32_t n = count(rng); n > 0; --n) {
      int32_t x = at(rng), y = at(rng);
      in.push_back({x, y, x + size(rng), y + size(rng)});
    }
    Rects out = MergeRegions(in, limit);
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 100; ++x) {
        auto inside = [x, y](const IntRect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        };
        // The input needs no clipping here, since x and y run only inside the limit.
        bool wanted = std::any_of(in.begin(), in.end(), inside);
        auto covering = std::count_if(out.begin(), out.end(), inside);
        // This holds for unwanted pixels as well: a union may cover more than was asked for, but
        // no pixel twice.
        ASSERT_LE(covering, 1) << "round " << round << " at " << x << "," << y;
        if (wanted) {
          ASSERT_EQ(covering, 1) << "round " << round << " at " << x << "," << y;
        }
      }
  }
}

}  // namespace
}  // namespace parlo::render

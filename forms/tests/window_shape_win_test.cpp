#include "forms/window_shape_win.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/tests/bitmap_bytes.h"
#include "forms/tests/test_window_win.h"
#include "support/tests/temp_file.h"

namespace parlo {
namespace {

using test::Bgr;
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

struct Box {
  LONG left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

// The window's region as its rectangles, or none when it has no region.
std::optional<std::vector<Box>> WindowBoxes(HWND window) {
  ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  if (GetWindowRgn(window, region.get()) == ERROR) return std::nullopt;
  const DWORD size = GetRegionData(region.get(), 0, nullptr);
  std::vector<std::uint8_t> data(size);
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  GetRegionData(region.get(), size, rgn);
  const auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
  std::vector<Box> boxes;
  for (DWORD i = 0; i < rgn->rdh.nCount; ++i)
    boxes.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
  return boxes;
}

class ShapeTest : public ::testing::Test {
 protected:
  ScopedWindow window = test::MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
  ScopedBitmap shape;
};

TEST_F(ShapeTest, RegionFromMaskWithAndWithoutOffsets) {
  ASSERT_TRUE(window);
  const testing::TempFile mask(test::Bitmap24(3, {{kWhite, kBlack, kWhite}}));
  ShapeResult r = SetShapeFromFile(window.get(), shape, mask.widePath());
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(r.shaped);
  EXPECT_TRUE(shape);
  EXPECT_EQ(WindowBoxes(window.get()), (std::vector<Box>{{0, 0, 1, 1}, {2, 0, 3, 1}}));

  r = SetShapeFromFileAt(window.get(), shape, u"10", u" +20px", mask.widePath());
  EXPECT_TRUE(r.shaped);
  EXPECT_EQ(WindowBoxes(window.get()), (std::vector<Box>{{10, 20, 11, 21}, {12, 20, 13, 21}}));

  // All black: the empty region, the window invisible.
  const testing::TempFile black(test::SolidBitmap24(4, 4, kBlack));
  EXPECT_TRUE(SetShapeFromFile(window.get(), shape, black.widePath()).shaped);
  EXPECT_EQ(WindowBoxes(window.get()), std::vector<Box>{});
}

TEST_F(ShapeTest, FiveThousandRunsInOneRegion) {
  // A checkerboard, so that no two rows' runs merge: 100 rows of 50 runs.
  std::vector<std::vector<Bgr>> rows(100, std::vector<Bgr>(100));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) rows[y][x] = (x + y) % 2 ? kBlack : kWhite;
  ASSERT_TRUE(LoadMask(shape, std::vector<std::uint8_t>(test::Bitmap24(100, rows))));
  ScopedRegion region = BuildRegion(shape.get(), 0, 0);
  ASSERT_TRUE(region);
  EXPECT_EQ((GetRegionData(region.get(), 0, nullptr) - sizeof(RGNDATAHEADER)) / sizeof(RECT), 5000u);
  for (int y : {0, 39, 40, 79, 80, 99})
    for (int x : {0, 1, 98, 99})
      EXPECT_EQ(PtInRegion(region.get(), x, y) != 0, (x + y) % 2 == 0) << x << "," << y;
}

TEST_F(ShapeTest, FailuresAndClearing) {
  const testing::TempFile mask(test::Bitmap24(3, {{kWhite, kBlack, kWhite}}));
  ASSERT_TRUE(SetShapeFromFile(window.get(), shape, mask.widePath()).shaped);

  // A file that cannot be read changes nothing.
  EXPECT_EQ(SetShapeFromFile(window.get(), shape, u"C:\\no\\such\\mask.bmp").result, 0);
  EXPECT_TRUE(shape);
  // Not a bitmap: the old mask is gone, the region stays, the flag is not set.
  auto bytes = test::Bitmap24(3, {{kWhite, kBlack, kWhite}});
  bytes[0] = 'X';
  const testing::TempFile notBitmap(bytes);
  const ShapeResult r = SetShapeFromFile(window.get(), shape, notBitmap.widePath());
  EXPECT_EQ(r.result, 1);
  EXPECT_FALSE(r.shaped);
  EXPECT_FALSE(shape);
  EXPECT_EQ(WindowBoxes(window.get())->size(), 2u);
  // A truncated one fails before any pixel is read.
  bytes = test::Bitmap24(3, {{kWhite, kBlack, kWhite}});
  bytes.resize(bytes.size() - 1);
  EXPECT_FALSE(ApplyMask(window.get(), shape, bytes));
  EXPECT_EQ(WindowBoxes(window.get())->size(), 2u);
  // The creation road: the mask from the form definition's bytes.
  ASSERT_TRUE(ApplyMask(window.get(), shape, test::Bitmap24(2, {{kBlack, kWhite}})));
  EXPECT_EQ(WindowBoxes(window.get()), (std::vector<Box>{{1, 0, 2, 1}}));

  EXPECT_NE(ClearShape(window.get()), 0);
  EXPECT_FALSE(WindowBoxes(window.get()));
  // A window that never had a region: still fine.
  EXPECT_NE(ClearShape(window.get()), 0);
}

TEST_F(ShapeTest, PaintsTheMaskUnscaledAtTheCorner) {
  ASSERT_TRUE(LoadMask(shape, test::Bitmap24(2, {{{0, 0, 255}, {255, 0, 0}}})));
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof info.bmiHeader, 4, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  ScopedBitmap target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
  ScopedSelection selected(dc.get(), target.get());
  PaintMask(dc.get(), shape.get());
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // red
  EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x0000FFu);  // blue
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0u);         // untouched
}

}  // namespace
}  // namespace parlo

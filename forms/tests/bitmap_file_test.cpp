/*
 * Checks what ReadBitmapFile reports for byte vectors assembled in memory, so no test data lives
 * on disk. A small well-formed 24-bit file is the common start: one test reads it as it is, others
 * change single header fields at fixed offsets or cut bytes off the end, and further files with a
 * colour table or bit-field masks are put together from raw parts. An accepted file is judged by
 * the fields of the returned view, a malformed one by the exact reason text. The expected numbers
 * depend on the size of the starting file, so the two must change together.
 */
#include "forms/bitmap_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/tests/bitmap_bytes.h"

namespace parlo {
namespace {

using test::PutU16;
using test::PutU32;

// Three pixels of 3 bytes make 9, padded to a row of 12; two rows give 24 pixel bytes after 54
// header bytes, 78 in all. The malformed cases count on this size.
std::vector<std::uint8_t> Valid() { return test::SolidBitmap24(3, 2, {255, 255, 255}); }

TEST(BitmapFile, ReadsAValidFile) {
  const auto bytes = Valid();
  const auto view = ReadBitmapFile(bytes);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->width, 3);
  EXPECT_EQ(view->height, 2);
  EXPECT_FALSE(view->topDown);
  EXPECT_EQ(view->bitCount, 24);
  EXPECT_EQ(view->rowPitch, 12u);
  EXPECT_EQ(view->info.size(), 40u);
  // Equal addresses show that the view points into the caller's bytes and holds no copy, so the
  // bytes must outlive it.
  EXPECT_EQ(view->pixels.data(), bytes.data() + 54);
  EXPECT_EQ(view->pixels.size(), 24u);
}

TEST(BitmapFile, TopDownTablesAndMasks) {
  auto topDown = Valid();
  // Offset 22 holds the height. A negative value means the rows are stored top first; the reader
  // reports that in topDown and gives the height as the positive 2.
  PutU32(topDown, 22, static_cast<std::uint32_t>(-2));
  const auto a = ReadBitmapFile(topDown);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->topDown);
  EXPECT_EQ(a->height, 2);

  // 1 bit, two colours in the table, one row of 4 bytes.
  auto mono = test::BitmapFile(5, 1, 1, 0, std::vector<std::uint8_t>(8), 4);
  const auto b = ReadBitmapFile(mono);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->info.size(), 48u);
  // Offset 46 holds the number of colours used. At 0 the table has all 2 entries of a 1-bit image,
  // so info is 40 + 8 = 48 bytes; at 1 it is 40 + 4 = 44. The pixel offset stays at 62, so a gap
  // between table and pixels is accepted.
  PutU32(mono, 46, 1);  // one colour used: the table is 4 bytes
  EXPECT_EQ(ReadBitmapFile(mono)->info.size(), 44u);

  // 32 bits with bit-field masks after the 40-byte header.
  const auto fields = test::BitmapFile(2, 1, 32, 3, std::vector<std::uint8_t>(12), 8);
  const auto c = ReadBitmapFile(fields);
  ASSERT_TRUE(c);
  // The three 4-byte masks count as part of info: 40 + 12 = 52.
  EXPECT_EQ(c->info.size(), 52u);
}

// One way to spoil the valid file: `change` edits the bytes in place and `reason` is the full text
// the reader must give for it.
struct Malformed {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> change;
  const char* reason;
};

TEST(BitmapFile, RefusesMalformedFiles) {
  // Several rows depend on which check comes first. A 14-byte file counts as too short for the
  // file header, while 30 bytes get as far as the info header. A side of 16384 passes the range
  // checks, but 16384 x 16384 fails as too many pixels. Switching to 8 bits calls for a 1024-byte
  // colour table, which a 78-byte file cannot hold.
  const Malformed cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "shorter than the file header"},
      {"file header only", [](auto& b) { b.resize(14); }, "shorter than the file header"},
      {"no signature", [](auto& b) { b[1] = 'A'; }, "no \"BM\" signature"},
      {"cut in the info header", [](auto& b) { b.resize(30); }, "info header past the end"},
      {"last pixel byte missing", [](auto& b) { b.pop_back(); }, "pixel data past the end"},
      {"pixel offset past the end", [](auto& b) { PutU32(b, 10, static_cast<std::uint32_t>(b.size())); },
       "pixel data past the end"},
      {"pixel offset far past the end", [](auto& b) { PutU32(b, 10, 0xFFFFFFF0u); },
       "pixel data past the end"},
      {"pixel offset inside the headers", [](auto& b) { PutU32(b, 10, 20); },
       "pixel offset inside the headers"},
      {"core header", [](auto& b) { PutU32(b, 14, 12); }, "unknown info header size"},
      {"huge info header", [](auto& b) { PutU32(b, 14, 0xFFFFFFFFu); }, "unknown info header size"},
      {"v5 header past the end", [](auto& b) { PutU32(b, 14, 124); }, "info header past the end"},
      {"two planes", [](auto& b) { PutU16(b, 26, 2); }, "plane count is not 1"},
      {"bit count 0", [](auto& b) { PutU16(b, 28, 0); }, "bit count the format does not have"},
      {"bit count 2", [](auto& b) { PutU16(b, 28, 2); }, "bit count the format does not have"},
      {"bit count 7", [](auto& b) { PutU16(b, 28, 7); }, "bit count the format does not have"},
      {"bit count 64", [](auto& b) { PutU16(b, 28, 64); }, "bit count the format does not have"},
      {"run-length compression", [](auto& b) { PutU32(b, 30, 1); },
       "compression other than none or bit-field masks"},
      {"bit fields at 24 bits", [](auto& b) { PutU32(b, 30, 3); },
       "compression other than none or bit-field masks"},
      {"width 0", [](auto& b) { PutU32(b, 18, 0); }, "width out of range"},
      {"negative width", [](auto& b) { PutU32(b, 18, static_cast<std::uint32_t>(-3)); },
       "width out of range"},
      {"huge width", [](auto& b) { PutU32(b, 18, 0x7FFFFFFFu); }, "width out of range"},
      {"height 0", [](auto& b) { PutU32(b, 22, 0); }, "height out of range"},
      {"huge height", [](auto& b) { PutU32(b, 22, 0x40000000u); }, "height out of range"},
      {"most negative height", [](auto& b) { PutU32(b, 22, 0x80000000u); }, "height out of range"},
      {"too many pixels", [](auto& b) { PutU32(b, 18, 16384), PutU32(b, 22, 16384); }, "too many pixels"},
      {"more colours than 8 bits allow", [](auto& b) { PutU16(b, 28, 8), PutU32(b, 46, 257); },
       "more colours than the bit count allows"},
      {"colour table past the end", [](auto& b) { PutU16(b, 28, 8); }, "colour table past the end"},
  };
  for (const Malformed& c : cases) {
    // A fresh copy for every case keeps one change from leaking into the next.
    auto bytes = Valid();
    c.change(bytes);
    std::string reason;
    EXPECT_FALSE(ReadBitmapFile(bytes, &reason)) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

TEST(BitmapFile, EveryTruncationFails) {
  const auto bytes = Valid();
  // The full length is left out because it is the one prefix that must be accepted; length 0 is
  // included.
  for (std::size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(ReadBitmapFile(std::span(bytes).first(n))) << n << " bytes";
}

}  // namespace
}  // namespace parlo

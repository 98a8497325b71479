/*
 * Checks file reading and writing against real temporary files. The stream tests build a byte
 * sequence, write it through TempFile, open it and then check both the values read and the
 * position left behind. The whole-file tests cover the empty, missing, shortened and unwritable
 * cases, where an empty file must stay distinct from a failed read.
 */
#include "support/file_stream.h"

#include <gtest/gtest.h>

#include "support/tests/temp_file.h"

namespace parlo {
namespace {

using testing::TempFile;

// Little-endian 32-bit numbers followed by raw bytes, as the stream reads them.
std::vector<std::uint8_t> Numbers(std::initializer_list<std::int32_t> values,
                                  std::initializer_list<std::uint8_t> tail) {
  std::vector<std::uint8_t> bytes;
  // Converted to unsigned before shifting, so negative values give their two's complement bytes:
  // -2 becomes FE FF FF FF.
  for (std::int32_t v : values)
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  bytes.insert(bytes.end(), tail);
  return bytes;
}

// The package's magic, as the stream's callers look for it.
const std::vector<std::uint8_t> kMagic = {0x14, 0x09, 0x13, 0x49, 0x49, 0x13, 0x09, 0x14};

TEST(FileStream, ReadsLittleEndianNumbersAndFlags) {
  TempFile file(Numbers({-2, 1, 2}, {7}));
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  std::int32_t n = 0;
  bool one = false, two = true;
  ASSERT_TRUE(stream.ReadInt32(n));
  ASSERT_TRUE(stream.ReadFlag(one));
  ASSERT_TRUE(stream.ReadFlag(two));
  EXPECT_EQ(n, -2);
  EXPECT_TRUE(one);
  EXPECT_FALSE(two);  // only 1 is true
  EXPECT_EQ(stream.Remaining(), 1u);
  // A four-byte read must fail rather than return a number made from the single byte that remains.
  EXPECT_FALSE(stream.ReadInt32(n));  // one byte left
}

struct SkipCase {
  const char* name;
  std::size_t padding;             // filler bytes before the pattern
  std::vector<std::uint8_t> lead;  // bytes right before the pattern
  bool present;
};

class SkipPastCases : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipPastCases, StopsRightAfterTheFirstOccurrence) {
  const auto& c = GetParam();
  const auto& magic = kMagic;
  // The filler value 0x55 does not occur in the pattern, so it can never begin a match.
  std::vector<std::uint8_t> bytes(c.padding, 0x55);
  bytes.insert(bytes.end(), c.lead.begin(), c.lead.end());
  if (c.present) bytes.insert(bytes.end(), magic.begin(), magic.end());
  // A marker behind the pattern: reading it next proves that the stream stopped neither early nor
  // late.
  bytes.push_back(0xAB);
  TempFile file(bytes);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  ASSERT_EQ(stream.SkipPast(magic), c.present);
  // Without a match, the test expects nothing of the stream's position.
  if (!c.present) return;
  std::uint8_t next = 0;
  ASSERT_TRUE(stream.ReadByte(next));
  EXPECT_EQ(next, 0xAB);
  EXPECT_EQ(stream.Remaining(), 0u);
}

// The leads are false starts. In after_partial_match four bytes match, then 0x14 comes where 0x49
// is due, and that same byte begins the real pattern, so a search that discards it would miss the
// match. With 65532 filler bytes the pattern straddles offset 65536, four bytes on each side. The
// absent case ends with seven of the eight pattern bytes, followed by the marker.
INSTANTIATE_TEST_SUITE_P(
    Table, SkipPastCases,
    ::testing::Values(SkipCase{"at_start", 0, {}, true},
                      SkipCase{"after_partial_match", 3, {0x14, 0x09, 0x13, 0x49}, true},
                      SkipCase{"after_repeated_first_byte", 1, {0x14, 0x14, 0x14}, true},
                      SkipCase{"across_block_boundary", 65536 - 4, {}, true},
                      SkipCase{"far_into_file", 3 * 65536 + 17, {0x14, 0x09}, true},
                      SkipCase{"absent", 70000, {0x14, 0x09, 0x13, 0x49, 0x49, 0x13, 0x09}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, ReadsEmptyFilesAndFailsOnMissingOnes) {
  TempFile empty(std::vector<std::uint8_t>{});
  const auto bytes = ReadWholeFile(empty.widePath());
  ASSERT_TRUE(bytes.has_value());
  // Success with no bytes, unlike the missing file below, which gives no value at all.
  EXPECT_TRUE(bytes->empty());
  EXPECT_FALSE(ReadWholeFile(empty.widePath() + u".missing").has_value());
}

// The old file has 100 bytes and the new content three, so anything left of the old tail would
// show in the comparison.
TEST(WholeFile, WriteReplacesALongerFile) {
  TempFile file(std::vector<std::uint8_t>(100, 'x'));
  const std::vector<std::uint8_t> fresh = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteWholeFile(file.widePath(), fresh));
  EXPECT_EQ(ReadWholeFile(file.widePath()), fresh);
  EXPECT_FALSE(WriteWholeFile(u"/nonexistent-dir/x", fresh));
}

#ifdef __linux__
// A full device takes a small write into the stream's buffer and refuses it at the flush on close;
// a large one is refused at once.
TEST(WholeFile, WriteFailsOnAFullDevice) {
  EXPECT_FALSE(WriteWholeFile(u"/dev/full", std::vector<std::uint8_t>{'x'}));
  EXPECT_FALSE(WriteWholeFile(u"/dev/full", std::vector<std::uint8_t>(1 << 20, 'x')));
}
#endif

}  // namespace
}  // namespace parlo

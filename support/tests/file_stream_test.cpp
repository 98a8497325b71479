#include "support/file_stream.h"

#include <gtest/gtest.h>

#include "package/scramble.h"
#include "package/tests/package_bytes.h"

namespace parlo {
namespace {

using testing::PackageBytes;
using testing::TempFile;

struct TextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // the field followed by the marker byte 0xAB
  bool ok;
  std::u16string text;
};

class ReadTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadTextCases, ReadsTheFieldAndConsumesExactlyIt) {
  const auto& c = GetParam();
  TempFile file(c.bytes);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  std::u16string out;
  EXPECT_EQ(stream.ReadText(out, false), c.ok);
  if (!c.ok) return;
  EXPECT_EQ(out, c.text);
  std::uint8_t next = 0;
  ASSERT_TRUE(stream.ReadByte(next));
  EXPECT_EQ(next, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTextCases,
    ::testing::Values(TextCase{"zero_count", PackageBytes().Int(0).Raw({0xAB}).data, true, u""},
                      TextCase{"negative_count", PackageBytes().Int(-5).Raw({0xAB}).data, true, u""},
                      TextCase{"plain", PackageBytes().Int(3).Raw({'a', 'b', 'c', 0xAB}).data, true, u"abc"},
                      TextCase{"zero_inside_consumes_all",
                               PackageBytes().Int(4).Raw({'a', 0, 'c', 'd', 0xAB}).data, true, u"a"},
                      TextCase{"utf8", PackageBytes().Int(2).Raw({0xC3, 0xA9, 0xAB}).data, true, u"\u00e9"},
                      TextCase{"count_past_end", PackageBytes().Int(0x7FFFFFFF).Raw({'a', 0xAB}).data, false,
                               u""},
                      TextCase{"short_count", PackageBytes().Raw({1, 0}).data, false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStream, ReadTextUnscramblesWhenAsked) {
  std::vector<std::uint8_t> stored = {'h', 'e', 'l', 'l', 'o'};
  UnscrambleText(stored);
  TempFile file(PackageBytes().Int(5).Raw(stored).Int(5).Raw(stored).data);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  std::u16string plain, raw;
  ASSERT_TRUE(stream.ReadText(plain, true));
  ASSERT_TRUE(stream.ReadText(raw, false));
  EXPECT_EQ(plain, u"hello");
  EXPECT_NE(raw, u"hello");
}

TEST(FileStream, ReadsLittleEndianNumbersAndFlags) {
  TempFile file(PackageBytes().Int(-2).Int(1).Int(2).Raw({7}).data);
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
  const auto magic = PackageMagic();
  std::vector<std::uint8_t> bytes(c.padding, 0x55);
  bytes.insert(bytes.end(), c.lead.begin(), c.lead.end());
  if (c.present) bytes.insert(bytes.end(), magic.begin(), magic.end());
  bytes.push_back(0xAB);
  TempFile file(bytes);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  ASSERT_EQ(stream.SkipPast(magic), c.present);
  if (!c.present) return;
  std::uint8_t next = 0;
  ASSERT_TRUE(stream.ReadByte(next));
  EXPECT_EQ(next, 0xAB);
  EXPECT_EQ(stream.Remaining(), 0u);
}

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
  EXPECT_TRUE(bytes->empty());
  EXPECT_FALSE(ReadWholeFile(empty.widePath() + u".missing").has_value());
}

TEST(WholeFile, WriteReplacesALongerFile) {
  TempFile file(std::vector<std::uint8_t>(100, 'x'));
  const std::vector<std::uint8_t> fresh = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteWholeFile(file.widePath(), fresh));
  EXPECT_EQ(ReadWholeFile(file.widePath()), fresh);
  EXPECT_FALSE(WriteWholeFile(u"/nonexistent-dir/x", fresh));
}

}  // namespace
}  // namespace parlo

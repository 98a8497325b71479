/*
 * Checks how a FieldReader turns a counted, scrambled text field into UTF-16. The table cases
 * write bytes to a temporary file, read one field through a FileStream and then read the byte
 * after it, which shows how far the reader advanced. A separate test reads a scrambled and an
 * unscrambled field in turn from one stream.
 */
#include "package/field_reader.h"

#include <gtest/gtest.h>

#include "package/scramble.h"
#include "package/tests/package_bytes.h"

namespace parlo {
namespace {

using testing::PackageBytes;
using testing::TempFile;

// Bytes as the package stores them: the writer scrambles what the reader unscrambles.
std::vector<std::uint8_t> Stored(std::vector<std::uint8_t> plain) {
  // The XOR scramble is its own inverse, so the reader's routine also encodes. Its key depends on
  // the text's length, so the whole field goes through in one call.
  UnscrambleText(plain);
  return plain;
}

struct TextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // the field followed by the marker byte 0xAB
  bool ok;
  std::u16string text;
};

class TextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCases, ReadsTheFieldAndConsumesExactlyIt) {
  const auto& c = GetParam();
  TempFile file(c.bytes);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  FieldReader reader(stream);
  // Not empty, so a target cleared by a failed read, or left unset by a successful empty one,
  // would show.
  std::u16string out = u"before";
  EXPECT_EQ(reader.Text(out, "text"), c.ok);
  if (!c.ok) {
    EXPECT_EQ(out, u"before");  // a failed read leaves the target as it was
    return;
  }
  EXPECT_EQ(out, c.text);
  std::uint8_t next = 0;
  ASSERT_TRUE(stream.ReadByte(next));
  EXPECT_EQ(next, 0xAB);
}

// Counts are in bytes: C3 A9 has count 2 and gives one unit. A negative count acts as zero, but
// 0x7FFFFFFF with 2 bytes left must fail.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCases,
    ::testing::Values(
        TextCase{"zero_count", PackageBytes().Int(0).Raw({0xAB}).data, true, u""},
        TextCase{"negative_count", PackageBytes().Int(-5).Raw({0xAB}).data, true, u""},
        TextCase{"plain", PackageBytes().Int(3).Raw(Stored({'a', 'b', 'c'})).Raw({0xAB}).data, true, u"abc"},
        TextCase{"zero_inside_consumes_all",
                 PackageBytes().Int(4).Raw(Stored({'a', 0, 'c', 'd'})).Raw({0xAB}).data, true, u"a"},
        TextCase{"zero_first_is_empty", PackageBytes().Int(2).Raw(Stored({0, 'b'})).Raw({0xAB}).data, true,
                 u""},
        TextCase{"utf8", PackageBytes().Int(2).Raw(Stored({0xC3, 0xA9})).Raw({0xAB}).data, true, u"\u00e9"},
        TextCase{"ill_formed_reads_as_replacement",
                 PackageBytes().Int(3).Raw(Stored({'a', 0xFF, 'b'})).Raw({0xAB}).data, true, u"a\ufffdb"},
        TextCase{"count_past_end", PackageBytes().Int(0x7FFFFFFF).Raw({'a', 0xAB}).data, false, u""},
        TextCase{"short_count", PackageBytes().Raw({1, 0}).data, false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldReader, TextIsUnscrambledAsStored) {
  TempFile file(PackageBytes().Text("hello").Int(5).Raw({'h', 'e', 'l', 'l', 'o'}).data);
  FileStream stream;
  ASSERT_TRUE(stream.Open(file.widePath(), "rb"));
  FieldReader reader(stream);
  std::u16string stored, plain;
  ASSERT_TRUE(reader.Text(stored, "stored"));
  // Text() cannot tell that these bytes were never scrambled, so the read still succeeds.
  ASSERT_TRUE(reader.Text(plain, "plain"));
  EXPECT_EQ(stored, u"hello");
  EXPECT_NE(plain, u"hello");  // bytes written unscrambled do not read back as themselves
}

}  // namespace
}  // namespace parlo

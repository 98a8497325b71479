// The shared byte and bit reader: little-endian values, soft failure at the end, bit fields.
#include "support/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace parlo {
namespace {

TEST(ByteReader, ReadsLittleEndianValuesAndStrings) {
  const std::vector<uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x80,
                                      0xFF, 'h',  'i',  0,    0x85, 0x01, 0x00, 0x01};
  ByteReader r(bytes);
  EXPECT_EQ(r.U8(), 0x01);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  // The bytes 0x80, 0xFF form 0xFF80, which is -128 as a signed value.
  EXPECT_EQ(r.S16(), int16_t(0xFF80));
  EXPECT_EQ(r.CString(), "hi");
  // Seven bits per byte, lowest group first, with the top bit announcing another byte: 0x85, 0x01
  // gives 5 + 128 = 133.
  EXPECT_EQ(r.EncodedU32(), 0x85u - 0x80 + (1u << 7));
  // The last two bytes form 0x0100, and 256 / 256 is 1.0.
  EXPECT_DOUBLE_EQ(r.Fixed8(), 1.0);
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, AReadPastTheEndAnswersZeroAndStaysFailed) {
  const std::vector<uint8_t> bytes = {0xAA, 0xBB, 0xCC};
  ByteReader r(bytes);
  EXPECT_EQ(r.U32(), 0u);  // three bytes cannot make four
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);  // nothing more after a failure, not even what was there
  EXPECT_TRUE(r.Bytes(1).empty());

  // Taking exactly all three bytes is no failure; only the step beyond them is.
  ByteReader s(bytes);
  EXPECT_EQ(s.Bytes(3).size(), 3u);
  EXPECT_TRUE(s.Ok());
  EXPECT_FALSE(s.Skip(1));

  const std::vector<uint8_t> unterminated = {'a', 'b'};
  ByteReader t(unterminated);
  EXPECT_EQ(t.CString(), "");
  EXPECT_FALSE(t.Ok());

  ByteReader u(bytes);
  // Position 4 lies outside three bytes, and the refused seek also marks the reader as failed.
  EXPECT_FALSE(u.Seek(4));
  EXPECT_FALSE(u.Ok());
}

TEST(BitReader, ReadsFieldsAcrossBytesAndAlignsToTheNextByte) {
  // 0b10110 (5 bits, 22), then signed 4-bit 0b111 1 (-1 -> 1111), then 3 bits 0b010 ...
  const std::vector<uint8_t> bytes = {0b10110111, 0b10101100, 0x42};
  ByteReader r(bytes);
  BitReader bits(r);
  EXPECT_EQ(bits.Unsigned(5), 22u);
  EXPECT_EQ(bits.Signed(4), -1);  // 1111
  EXPECT_EQ(bits.Signed(3), 2);   // 010
  EXPECT_TRUE(bits.Flag());       // 1
  // The fields used 5 + 4 + 3 + 1 = 13 bits. Align drops the three left in the second byte, so the
  // byte reader goes on at 0x42.
  bits.Align();
  EXPECT_EQ(r.U8(), 0x42);
  EXPECT_TRUE(r.Ok());
}

TEST(BitReader, FailsPastTheEndAndOnFieldsWiderThan32Bits) {
  const std::vector<uint8_t> one = {0xFF};
  ByteReader r(one);
  BitReader bits(r);
  EXPECT_EQ(bits.Unsigned(8), 0xFFu);
  EXPECT_EQ(bits.Unsigned(1), 0u);
  // The bit reader reports its failure through the byte reader it draws from.
  EXPECT_FALSE(r.Ok());

  const std::vector<uint8_t> many(8, 0xFF);
  ByteReader w(many);
  BitReader wide(w);
  EXPECT_EQ(wide.Unsigned(32), 0xFFFFFFFFu);
  EXPECT_EQ(wide.Signed(32), -1);
  // Two 32-bit fields use up exactly the eight bytes without failing.
  EXPECT_TRUE(w.Ok());
  EXPECT_EQ(wide.Unsigned(33), 0u);
  EXPECT_FALSE(w.Ok());
}

}  // namespace
}  // namespace parlo

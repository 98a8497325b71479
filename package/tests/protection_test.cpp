#include <gtest/gtest.h>

#include <numeric>

#include "package/blowfish_ciphers.h"
#include "package/scramble.h"
#include "package/value_cipher.h"
#include "parlo/protection_settings.h"

namespace parlo {
namespace {

namespace p = protection;

std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), std::uint8_t{0});
  return v;
}

// Which offsets the text scramble changes, and by what, for the lengths that show its rule.
TEST(UnscrambleText, ChangesOneByteOfEachWholeBlockAndEveryTailByte) {
  for (const std::size_t n : {1u, 511u, 512u, 1000u, 1025u}) {
    SCOPED_TRACE(n);
    auto text = Counting(n);
    const auto before = text;
    UnscrambleText(text);
    const std::size_t q = n / 512, r = n % 512;
    for (std::size_t at = 0; at < n; ++at) {
      std::uint8_t key = 0;
      if (at < 512 * q) {
        if (at % 513 == 0)
          key = static_cast<std::uint8_t>(p::kScrambleMultiplier * (at / 513) + p::kTextAddend);
      } else {
        const std::size_t i = at - 512 * q;
        key = static_cast<std::uint8_t>(p::kScrambleMultiplier * i + r + p::kTextAddend);
      }
      ASSERT_EQ(text[at], before[at] ^ key) << "offset " << at;
    }
  }
}

TEST(UnscrambleText, VeryLongTextsStayInsideTheirBuffer) {
  // 262,656 = 512 * 513: the last block's byte would fall exactly on the end of the text.
  for (const std::size_t n : {262656u, 263168u, 300000u}) {
    std::vector<std::uint8_t> room(n + 1024, 0x33);
    std::span<std::uint8_t> text(room.data(), n);
    UnscrambleText(text);
    for (std::size_t at = n; at < room.size(); ++at) ASSERT_EQ(room[at], 0x33) << n << " wrote at " << at;
    UnscrambleText(text);
    for (std::size_t at = 0; at < n; ++at) ASSERT_EQ(room[at], 0x33) << n << " not restored at " << at;
  }
}

TEST(UnscrambleBytes, IsItsOwnInverseAndDiffersByKind) {
  const ScrambleKind kinds[] = {ScrambleKind::kText, ScrambleKind::kMovie,  ScrambleKind::kKey,
                                ScrambleKind::kFile, ScrambleKind::kSplash, ScrambleKind::kIcon};
  const auto plain = Counting(300);
  std::vector<std::vector<std::uint8_t>> scrambled;
  for (const auto kind : kinds) {
    auto b = plain;
    UnscrambleBytes(b, kind);
    EXPECT_EQ(b[5], plain[5] ^ ScrambleKeyByte(5, 300, kind));
    scrambled.push_back(b);
    UnscrambleBytes(b, kind);
    EXPECT_EQ(b, plain);
  }
  for (std::size_t a = 0; a < scrambled.size(); ++a)
    for (std::size_t b = a + 1; b < scrambled.size(); ++b) EXPECT_NE(scrambled[a], scrambled[b]);
  // The key depends on the length modulo 256 only.
  EXPECT_EQ(ScrambleKeyByte(7, 10, ScrambleKind::kMovie), ScrambleKeyByte(7, 266, ScrambleKind::kMovie));
  EXPECT_EQ(ScrambleKeyByte(0, 0, ScrambleKind::kFile), p::kFileAddend);
}

TEST(ValueCipher, SizesFollowTheTerminatedTextRoundedToBlocks) {
  struct Case {
    std::u16string text;
    std::size_t bytes;
  };
  for (const auto& c : {Case{u"", 0}, Case{u"abc", 8}, Case{u"abcd", 16}, Case{u"\U0001F600 caf\u00e9", 16},
                        Case{std::u16string(100, u'x'), 208}}) {
    const auto value = EncryptValue(c.text);
    EXPECT_EQ(value.cipher.size(), c.bytes);
    EXPECT_EQ(DecryptValue(value), c.text);
  }
}

TEST(ValueCipher, UsesChainedBlocksAndToleratesDamagedValues) {
  // Two equal plain blocks must encrypt differently in CBC mode.
  const auto value = EncryptValue(u"aaaaaaaa");  // 18 bytes -> 24: blocks 0 and 1 are "aaaa"
  ASSERT_EQ(value.cipher.size(), 24u);
  EXPECT_FALSE(std::equal(value.cipher.begin(), value.cipher.begin() + 8, value.cipher.begin() + 8));
  ProtectedValue partial{1, {1, 2, 3}};
  EXPECT_EQ(DecryptValue(partial), u"");
}

// Values no packer wrote: a text of two whole blocks without its terminating unit, one with units
// past its terminator, each followed by a partial block. They read as far as the decryption goes.
TEST(ValueCipher, DamagedValuesGiveWhatTheDecryptionYields) {
  auto damaged = [](std::u16string_view units) {
    ProtectedValue value{1, {}};
    for (const char16_t u : units) {
      value.cipher.push_back(static_cast<std::uint8_t>(u));
      value.cipher.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    ValueCipherKey().Encrypt(value.cipher);
    value.cipher.insert(value.cipher.end(), {0x5C, 0x5C, 0x5C});
    return value;
  };
  EXPECT_EQ(DecryptValue(damaged(u"unended\u20ac")), u"unended\u20ac");
  EXPECT_EQ(DecryptValue(damaged(std::u16string_view(u"cut\0afte", 8))), u"cut");
}

TEST(ChunkCipher, IsStandardBlowfishWithLittleEndianHalves) {
  // Published Blowfish vector: key 00..00, block 00..00 -> 4EF99745 6198DD78.
  const std::string key(8, '\0');
  std::vector<std::uint8_t> block(16, 0);
  ChunkCipherEncrypt(key, block);
  const std::vector<std::uint8_t> expected = {0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin()));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin() + 8));  // ECB
  ChunkCipherDecrypt(key, block);
  EXPECT_EQ(block, std::vector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace parlo

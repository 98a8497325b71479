// Movies encrypted by the packer decrypt through the runtime's reader, chunk by chunk.
#include "tools/pack/movie_encryption.h"

#include <gtest/gtest.h>

#include "package/movie_protection.h"
#include "tools/pack/tests/pack_test_support.h"

namespace parlo::pack::testing {
namespace {

constexpr std::size_t kChunk = 128;  // a 1024-bit key
constexpr std::size_t kText = kChunk - 42;

std::size_t Chunks(std::size_t movieBytes) {
  const std::size_t text = (movieBytes + 2) / 3 * 4;
  return (text + kText - 1) / kText;
}

TEST(MovieEncryption, RoundTripsAtChunkBoundaries) {
  // 129 bytes: 172 base64 characters fill exactly 2 chunks with no "=" at all; 150 bytes: 3
  // chunks, the last one filled; 5000 bytes: more than 48 chunks, so chunk 48 is RSA again.
  for (const std::size_t size : {1u, 2u, 3u, 129u, 150u, 5000u}) {
    SCOPED_TRACE(size);
    const Bytes movie = Pseudo(size, static_cast<std::uint32_t>(size));
    const EncryptedMovie e = EncryptMovie(movie);
    EXPECT_EQ(e.stored.size(), Chunks(size) * kChunk);
    EXPECT_EQ(DecryptMovie(e.stored, e.scrambledKey), movie);
  }
}

TEST(MovieEncryption, EveryFortyEighthChunkGoesThroughRsa) {
  const Bytes movie = Pseudo(5000, 11);
  const EncryptedMovie e = EncryptMovie(movie);
  ASSERT_GT(e.stored.size() / kChunk, 49u);
  for (const std::size_t chunk : {0u, 1u, 2u, 47u, 48u, 49u}) {
    Bytes damaged = e.stored;
    damaged[chunk * kChunk + 5] ^= 0x40;
    const auto result = DecryptMovie(damaged, e.scrambledKey);
    if (chunk % 48 == 0) {
      EXPECT_FALSE(result.has_value()) << "chunk " << chunk << " is RSA-OAEP: damage fails the decryption";
    } else {
      ASSERT_TRUE(result.has_value()) << chunk;
      EXPECT_NE(*result, movie) << "chunk " << chunk << " is the chunk cipher: damage changes the movie";
    }
  }
}

TEST(MovieEncryption, ThreeChunksAndAPartialChunk) {
  const Bytes movie = Pseudo(150, 3);
  const EncryptedMovie e = EncryptMovie(movie);
  ASSERT_EQ(e.stored.size(), 3 * kChunk);
  Bytes longer = e.stored;
  longer.insert(longer.end(), 77, 0xEE);  // not a whole chunk: ignored
  EXPECT_EQ(DecryptMovie(longer, e.scrambledKey), movie);
  // Losing part of the last chunk loses that chunk: the movie is what the first two held.
  const Bytes cut(e.stored.begin(), e.stored.end() - 10);
  const auto prefix = DecryptMovie(cut, e.scrambledKey);
  ASSERT_TRUE(prefix.has_value());
  EXPECT_EQ(*prefix, Bytes(movie.begin(), movie.begin() + 2 * kText / 4 * 3));
}

TEST(MovieEncryption, FormOperationsUseTheKey) {
  Bytes movie = Pseudo(400, 4);
  movie[3] = 9;
  const EncryptedMovie e = EncryptMovie(movie);
  FormDefinition form;
  form.movie = e.stored;
  form.movieKey = e.scrambledKey;
  form.movieVersion = 10;
  EXPECT_EQ(MovieBytes(form), movie);
  EXPECT_EQ(MovieVersion(form), 10);  // the field, not the encrypted bytes
  Bytes otherKey = EncryptMovie(movie).scrambledKey;
  form.movieKey = otherKey;
  EXPECT_FALSE(MovieBytes(form).has_value());  // the wrong key fails at the first RSA chunk
  form.movieKey.resize(40);
  EXPECT_FALSE(MovieBytes(form).has_value());  // a key that cannot be read
}

TEST(MovieEncryption, LargerKeysChangeTheChunkSize) {
  const Bytes movie = Pseudo(1000, 6);
  const EncryptedMovie e = EncryptMovie(movie, 2048);
  EXPECT_EQ(e.stored.size() % 256, 0u);
  EXPECT_EQ(DecryptMovie(e.stored, e.scrambledKey), movie);
}

}  // namespace
}  // namespace parlo::pack::testing

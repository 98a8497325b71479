/*
 * Recovers plain movies from a form definition's stored bytes and stores new ones in it. A
 * nonempty movieKey selects the path: with it the bytes pass through RSA, the chunk cipher and
 * base64, without it through one XOR pass. The version functions follow the same split, so movie
 * and movieKey have to change together.
 */
#include "package/movie_protection.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string_view>

#include "package/blowfish_ciphers.h"
#include "package/scramble.h"
#include "support/file_stream.h"

namespace parlo {
namespace {

// The XOR works in place, so it runs on a copy and the form's own bytes stay scrambled for the
// next call.
std::vector<std::uint8_t> Unscrambled(std::span<const std::uint8_t> stored, ScrambleKind kind) {
  std::vector<std::uint8_t> copy(stored.begin(), stored.end());
  UnscrambleBytes(copy, kind);
  return copy;
}

int Base64Value(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard alphabet, stopping at the first "="; characters outside the alphabet are skipped.
std::vector<std::uint8_t> DecodeBase64(std::span<const std::uint8_t> text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (const std::uint8_t c : text) {
    if (c == '=') break;
    const int v = Base64Value(c);
    if (v < 0) continue;
    // Old bits may shift out of the top, since fewer than 8 are still wanted after each round.
    // "TW" gives 19 << 6 | 22 = 1238 with 12 bits held, and 1238 >> 4 = 77, the letter "M".
    // Leftover bits at the end are dropped.
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

struct SecureText {
  std::vector<std::uint8_t> bytes;
  // The text is a private key, so it is wiped on every return path; a plain memset before the
  // release could be optimized away.
  ~SecureText() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> DecryptMovie(std::span<const std::uint8_t> stored,
                                                      std::span<const std::uint8_t> scrambledKey) {
  SecureText pem{Unscrambled(scrambledKey, ScrambleKind::kKey)};
  // The BIO reads pem's buffer without copying it, so pem is declared first and destroyed last.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.bytes.data(), static_cast<int>(pem.bytes.size())), &BIO_free);
  if (!bio) return std::nullopt;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return std::nullopt;
  const int size = EVP_PKEY_get_size(key.get());
  // A size at or below the overhead would make k - kOaepOverhead wrap around. A 2048-bit key gives
  // k = 256 and 214 characters per chunk.
  if (size <= static_cast<int>(kOaepOverhead) || size % 8 != 0) return std::nullopt;
  const auto k = static_cast<std::size_t>(size);
  std::string_view chunkKey;
  // A PEM text that ends early gives a shorter chunk key, 12 characters for 60 bytes, or an empty
  // one at 48 bytes or fewer. The view points into pem.
  if (pem.bytes.size() > kChunkKeyOffset) {
    chunkKey = std::string_view(reinterpret_cast<const char*>(pem.bytes.data()) + kChunkKeyOffset,
                                std::min(kChunkKeyLength, pem.bytes.size() - kChunkKeyOffset));
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0)
    return std::nullopt;

  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> chunk(k);
  // A trailing partial chunk is ignored: 600 bytes with k = 256 make 2 chunks and leave 88 bytes
  // unread.
  const std::size_t chunks = stored.size() / k;
  text.reserve(chunks * k);
  for (std::size_t i = 0; i < chunks; ++i) {
    const std::uint8_t* in = stored.data() + i * k;
    if (i % kRsaChunkEvery == 0) {
      // Capacity on the way in, decrypted length on the way out, so it is set anew for each RSA
      // chunk.
      std::size_t got = chunk.size();
      if (EVP_PKEY_decrypt(ctx.get(), chunk.data(), &got, in, k) <= 0) return std::nullopt;
      text.insert(text.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    } else {
      std::copy(in, in + k, chunk.begin());
      ChunkCipherDecrypt(chunkKey, chunk);
      // The last 42 bytes of a cipher chunk carry no text; keeping them would put stray characters
      // into the base64.
      text.insert(text.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(k - kOaepOverhead));
    }
  }
  // Decoded only once the chunks are joined, because a base64 group can straddle two of them: 214
  // characters are 53 groups and 2 over.
  return DecodeBase64(text);
}

std::int32_t MovieVersion(const FormDefinition& form) {
  if (!form.movieKey.empty()) return form.movieVersion;
  if (form.movie.size() < 4) return 0;
  return form.movie[3] ^ ScrambleKeyByte(3, form.movie.size(), ScrambleKind::kMovie);
}

void SetMovieVersion(FormDefinition& form, std::int32_t version) {
  if (!form.movieKey.empty() || form.movie.size() < 4) return;
  // Keeps the low 8 bits of the version, so 264 is stored as 8. The key byte depends on the
  // movie's length, which stays the same here.
  form.movie[3] =
      static_cast<std::uint8_t>(version) ^ ScrambleKeyByte(3, form.movie.size(), ScrambleKind::kMovie);
}

std::optional<std::vector<std::uint8_t>> MovieBytes(const FormDefinition& form) {
  if (!form.movieKey.empty()) return DecryptMovie(form.movie, form.movieKey);
  return Unscrambled(form.movie, ScrambleKind::kMovie);
}

std::optional<std::vector<std::uint8_t>> PreviewMovieBytes(const FormDefinition& form) {
  return Unscrambled(form.previewMovie, ScrambleKind::kMovie);
}

std::optional<std::vector<std::uint8_t>> ConfigurationMovieBytes(const FormDefinition& form) {
  return Unscrambled(form.configurationMovie, ScrambleKind::kMovie);
}

bool WriteMovieFile(const FormDefinition& form, std::u16string_view path) {
  const auto movie = MovieBytes(form);
  // A movie that does not decrypt stops here, before the file at the path is touched.
  return movie && WriteWholeFile(path, *movie);
}

bool LoadMovieFile(FormDefinition& form, std::u16string_view path) {
  // Cleared before the read, so a failed load leaves the form with no movie instead of the
  // previous one.
  form.movie.clear();
  form.movieKey.clear();  // the new movie is scrambled only, never key-encrypted
  auto bytes = ReadWholeFile(path);
  if (!bytes) return false;
  UnscrambleBytes(*bytes, ScrambleKind::kMovie);
  form.movie = std::move(*bytes);
  return true;
}

}  // namespace parlo

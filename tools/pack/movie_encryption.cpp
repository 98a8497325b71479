/*
 * Turns a movie into equal-sized encrypted chunks plus the scrambled private key that undoes them.
 * The key and its PEM text come first, because a slice of that text keys the chunk cipher; only
 * then is the movie encoded, cut and encrypted. A failing step throws PackError, so no partial
 * result is returned, and the smart pointers free the OpenSSL objects on that path too.
 */
#include "tools/pack/movie_encryption.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>
#include <string_view>

#include "package/blowfish_ciphers.h"
#include "package/movie_protection.h"
#include "package/scramble.h"
#include "tools/pack/pack_error.h"

namespace parlo::pack {
namespace {

// Packs three bytes into 24 bits and emits four 6-bit digits; missing bytes count as zero and
// their digits become "=". The single byte 0x4D gives v = 0x4D0000, digits 19 and 16, and so
// "TQ==".
std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t v = std::uint32_t(bytes[i]) << 16 |
                            (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(left > 1 ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back(left > 2 ? kAlphabet[v & 63] : '=');
  }
  return out;
}

[[noreturn]] void Fail(const char* what) { throw PackError("", std::string("movie encryption: ") + what); }

}  // namespace

EncryptedMovie EncryptMovie(std::span<const std::uint8_t> movie, int keyBits) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(static_cast<unsigned>(keyBits)),
                                                          &EVP_PKEY_free);
  if (!key) Fail("cannot make an RSA key");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
    Fail("cannot write the key as PEM");
  char* pemData = nullptr;
  // The data stays owned by the BIO, and both views below point into it, so `bio` must outlive
  // them.
  const long pemSize = BIO_get_mem_data(bio.get(), &pemData);
  if (pemSize <= static_cast<long>(kChunkKeyOffset + kChunkKeyLength)) Fail("PEM text too short");
  const std::string_view pem(pemData, static_cast<std::size_t>(pemSize));
  const std::string_view chunkKey = pem.substr(kChunkKeyOffset, kChunkKeyLength);

  const auto k = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
  // A 1024-bit key gives k = 128 and pieces of 86 characters. Cipher chunks use the same piece
  // size as RSA chunks.
  const std::size_t piece = k - kOaepOverhead;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0)
    Fail("cannot set up RSA-OAEP");

  // The reader stops at the first "=", so filling a short last chunk with "=" ends the text.
  const std::string text = EncodeBase64(movie);
  EncryptedMovie out;
  // A 300-byte movie becomes 400 characters, hence four full pieces and one of 56, stored as 5 *
  // 128 = 640 bytes. An empty movie stores nothing.
  for (std::size_t i = 0, at = 0; at < text.size(); ++i, at += piece) {
    const std::string_view part = std::string_view(text).substr(at, piece);
    std::vector<std::uint8_t> chunk(k, '=');
    if (i % kRsaChunkEvery == 0) {
      // Passes the buffer's capacity in and receives the length written.
      std::size_t size = chunk.size();
      if (EVP_PKEY_encrypt(ctx.get(), chunk.data(), &size,
                           reinterpret_cast<const unsigned char*>(part.data()), part.size()) <= 0 ||
          size != k)
        Fail("RSA encryption failed");
    } else {
      std::copy(part.begin(), part.end(), chunk.begin());
      ChunkCipherEncrypt(chunkKey, chunk);
    }
    out.stored.insert(out.stored.end(), chunk.begin(), chunk.end());
  }
  out.scrambledKey.assign(pem.begin(), pem.end());
  // The unscramble routine is applied to plain bytes to get the stored form, which relies on it
  // being its own inverse.
  UnscrambleBytes(out.scrambledKey, ScrambleKind::kKey);
  return out;
}

}  // namespace parlo::pack

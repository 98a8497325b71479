/*
 * Enciphers and deciphers byte spans in place with Blowfish, in one mode for values and another
 * for chunks. Both rest on a key schedule that wipes itself. The value side builds its schedule on
 * the first run and keeps it for later ones, while the chunk side expands its key on every call.
 */
#define OPENSSL_SUPPRESS_DEPRECATED  // the Blowfish core is only offered by the low-level API
#include "package/blowfish_ciphers.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

#include "parlo/protection_settings.h"

namespace parlo {
namespace {

// Scoped key schedule: wiped on every exit, so no expanded key outlives its holder.
struct Schedule {
  BF_KEY key;
  Schedule(const void* bytes, int length) {
    BF_set_key(&key, length, static_cast<const unsigned char*>(bytes));
  }
  ~Schedule() { OPENSSL_cleanse(&key, sizeof key); }
};

std::array<unsigned char, 97> ValueKeyMaterial() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const auto& phrase = protection::kValuePassphrase;
  // The - 1 leaves the array's last byte, the terminating zero, out of the hash. This needs phrase
  // to be a reference to the array, since sizeof on a pointer would give another length.
  EVP_Digest(phrase, sizeof phrase - 1, digest, &size, EVP_sha384(), nullptr);
  std::array<unsigned char, 97> material{};
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < size && i < 48; ++i) {
    // Two characters for each byte, high half first: 0x3f becomes '3', 'f'. The 48 digest bytes
    // fill 96 places.
    material[2 * i] = kHex[digest[i] >> 4];
    material[2 * i + 1] = kHex[digest[i] & 15];
  }
  OPENSSL_cleanse(digest, sizeof digest);
  return material;  // the last byte stays zero
}

std::uint32_t LoadLe(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void StoreLe(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

void ChunkCipher(std::string_view key, std::span<std::uint8_t> data, bool encrypt) {
  // With an empty key both directions leave the data as it is.
  if (key.empty()) return;
  Schedule schedule(key.data(), static_cast<int>(key.size()));
  // Only whole blocks are touched: of 20 bytes, those at 0 and 8 are processed and the last 4 stay
  // unchanged.
  for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
    // BF_encrypt works on integers, so the byte order is settled here: 01 00 00 00 loads as 1.
    // BF_cbc_encrypt would load it big-endian.
    BF_LONG halves[2] = {LoadLe(&data[at]), LoadLe(&data[at + 4])};
    if (encrypt) {
      BF_encrypt(halves, &schedule.key);
    } else {
      BF_decrypt(halves, &schedule.key);
    }
    StoreLe(&data[at], halves[0]);
    StoreLe(&data[at + 4], halves[1]);
  }
}

}  // namespace

struct ValueCipherKey::Schedule : parlo::Schedule {
  using parlo::Schedule::Schedule;
};

ValueCipherKey::ValueCipherKey() = default;
// Defined here because unique_ptr needs the complete Schedule to delete it.
ValueCipherKey::~ValueCipherKey() = default;

void ValueCipherKey::Run(std::span<std::uint8_t> data, int direction) {
  const std::size_t whole = data.size() / 8 * 8;
  if (whole == 0) return;
  if (!schedule_) {
    auto material = ValueKeyMaterial();
    schedule_ = std::make_unique<Schedule>(material.data(), static_cast<int>(material.size()));
    OPENSSL_cleanse(material.data(), material.size());
  }
  // BF_cbc_encrypt overwrites the IV as it goes, so each call needs a fresh zero one. Otherwise a
  // value's result would depend on the values before it.
  unsigned char iv[8] = {};
  BF_cbc_encrypt(data.data(), data.data(), static_cast<long>(whole), &schedule_->key, iv, direction);
}

void ValueCipherKey::Encrypt(std::span<std::uint8_t> data) { Run(data, BF_ENCRYPT); }
void ValueCipherKey::Decrypt(std::span<std::uint8_t> data) { Run(data, BF_DECRYPT); }

void ChunkCipherEncrypt(std::string_view key, std::span<std::uint8_t> data) { ChunkCipher(key, data, true); }
void ChunkCipherDecrypt(std::string_view key, std::span<std::uint8_t> data) { ChunkCipher(key, data, false); }

}  // namespace parlo

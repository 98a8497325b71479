// The two Blowfish modes of the package protections. Both use the standard cipher; they differ in
// mode and in how a block's bytes form its two 32-bit halves.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace parlo {

// Value cipher: CBC with a zero IV, big-endian halves, keyed by the lowercase hex SHA-384 of the
// built-in pass phrase plus one zero byte. Whole 8-byte blocks only; a partial tail is left alone.
// One holder serves a run of values (one package read, write or dump): expanding the key costs as
// much as enciphering a few kilobytes. It is made on first use and wiped when the holder goes.
class ValueCipherKey {
 public:
  ValueCipherKey();
  ~ValueCipherKey();
  ValueCipherKey(const ValueCipherKey&) = delete;
  ValueCipherKey& operator=(const ValueCipherKey&) = delete;

  void Encrypt(std::span<std::uint8_t> data);
  void Decrypt(std::span<std::uint8_t> data);

 private:
  struct Schedule;
  void Run(std::span<std::uint8_t> data, int direction);
  std::unique_ptr<Schedule> schedule_;
};

// Chunk cipher of encrypted movies: ECB, little-endian halves, keyed by `key` taken cyclically.
void ChunkCipherEncrypt(std::string_view key, std::span<std::uint8_t> data);
void ChunkCipherDecrypt(std::string_view key, std::span<std::uint8_t> data);

}  // namespace parlo

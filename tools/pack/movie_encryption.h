// The writer side of movie encryption: a fresh RSA key per movie, the movie as base64 text cut into
// chunks of (RSA size - 42) characters, every 48th chunk RSA-OAEP encrypted, the others
// encrypted with the chunk cipher keyed from the PEM text.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace parlo::pack {

struct EncryptedMovie {
  std::vector<std::uint8_t> stored;        // what the form definition's movie field holds
  std::vector<std::uint8_t> scrambledKey;  // the PEM private key under the key scramble
};

// keyBits: the RSA modulus size; 1024 unless a test needs another.
EncryptedMovie EncryptMovie(std::span<const std::uint8_t> movie, int keyBits = 1024);

}  // namespace parlo::pack

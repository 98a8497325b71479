/*
 * Turns UTF-16 text into encrypted bytes and back, storing each unit as two bytes, low byte first.
 * The overloads without a key build one for a single call and forward to those that do the work.
 */
#include "package/value_cipher.h"

#include <cstring>

#include "package/blowfish_ciphers.h"

namespace parlo {

ProtectedValue EncryptValue(std::u16string_view text) {
  ValueCipherKey key;
  return EncryptValue(text, key);
}

std::u16string DecryptValue(const ProtectedValue& value) {
  ValueCipherKey key;
  return DecryptValue(value, key);
}

ProtectedValue EncryptValue(std::u16string_view text, ValueCipherKey& key) {
  ProtectedValue value;
  if (text.empty()) return value;
  // The extra 2 bytes hold the ending zero unit: 3 units need 8 bytes and fill one block, 4 need
  // 10 and are rounded up to 16.
  std::size_t size = 2 * text.size() + 2;
  size = (size + 7) / 8 * 8;
  value.cipher.assign(size, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    value.cipher[2 * i] = static_cast<std::uint8_t>(text[i]);
    value.cipher[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  key.Encrypt(value.cipher);
  return value;
}

std::u16string DecryptValue(const ProtectedValue& value, ValueCipherKey& key) {
  std::vector<std::uint8_t> plain(value.cipher.size() / 8 * 8);
  if (plain.empty()) return {};
  std::memcpy(plain.data(), value.cipher.data(), plain.size());
  key.Decrypt(plain);
  std::u16string text;
  for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(plain[i] | plain[i + 1] << 8);
    // Stops at the ending zero or the fill after it, so a zero unit inside the original text cuts
    // the result there.
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace parlo

// Protected values: UTF-16 texts kept encrypted with the value cipher (Blowfish, CBC, zero IV,
// big-endian halves, keyed from the built-in pass phrase).
#pragma once
#include <string>
#include <string_view>

#include "package/blowfish_ciphers.h"
#include "package/package_records.h"

namespace parlo {

// The text with its terminating zero unit, zero-filled to a multiple of 8 bytes, encrypted.
// The empty text gives an empty value. The result's kind is 1.
ProtectedValue EncryptValue(std::u16string_view text);
// The same with a key kept by the caller across many values.
ProtectedValue EncryptValue(std::u16string_view text, ValueCipherKey& key);

// The decrypted text up to its first zero unit; never fails (an undecodable value gives
// whatever the decryption yields). A trailing partial block is ignored.
std::u16string DecryptValue(const ProtectedValue& value);
std::u16string DecryptValue(const ProtectedValue& value, ValueCipherKey& key);

}  // namespace parlo

// A form definition's movie operations: reading and changing the version of a protected movie,
// taking the plain movie out (scramble removed, or decrypted with the form's movie key), and
// protecting a movie loaded from a file at run time.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "package/form_definition.h"

namespace parlo {

// Layout of a key-encrypted movie, shared with the package writer: chunks of the key's RSA size;
// chunk i is RSA-OAEP (SHA-1) encrypted when i is a multiple of kRsaChunkEvery and carries
// RSA size - kOaepOverhead characters of base64 text either way; the chunk cipher's key is the
// kChunkKeyLength characters of the PEM text from kChunkKeyOffset on.
inline constexpr std::size_t kRsaChunkEvery = 48;
inline constexpr std::size_t kOaepOverhead = 42;
inline constexpr std::size_t kChunkKeyOffset = 48;
inline constexpr std::size_t kChunkKeyLength = 32;

// With a movie key: the definition's movieVersion. Otherwise the unscrambled byte 3 of the movie
// (0 for a movie shorter than 4 bytes).
std::int32_t MovieVersion(const FormDefinition& form);
// Without a movie key and with a movie of 4 bytes or more, makes byte 3 unscramble to `version`.
void SetMovieVersion(FormDefinition& form, std::int32_t version);

// The plain movie; none when the movie key cannot be read or an RSA chunk does not decrypt.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> MovieBytes(const FormDefinition& form);
// The preview and configuration movies with their scramble removed (never key-encrypted).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> PreviewMovieBytes(const FormDefinition& form);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ConfigurationMovieBytes(const FormDefinition& form);

// Writes MovieBytes to the path (created or emptied); true when every byte was written.
[[nodiscard]] bool WriteMovieFile(const FormDefinition& form, std::u16string_view path);
// Replaces the movie with the file's bytes, scrambled like a stored movie without a key.
[[nodiscard]] bool LoadMovieFile(FormDefinition& form, std::u16string_view path);

// Decrypts a movie encrypted with `scrambledKey` (PEM text under the key scramble): RSA-OAEP for
// every 48th chunk of RSA-size bytes, the chunk cipher for the others, then base64.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> DecryptMovie(
    std::span<const std::uint8_t> stored, std::span<const std::uint8_t> scrambledKey);

}  // namespace parlo

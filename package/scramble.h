// The position-keyed storage scrambles of package texts and byte fields. Each is an XOR with a
// key stream, so applying one twice restores the input: the same calls also scramble.
#pragma once
#include <cstdint>
#include <span>

namespace parlo {

enum class ScrambleKind { kText, kMovie, kKey, kFile, kSplash, kIcon };

// Texts: the byte at 513 * k of each whole 512-byte block k, then every byte of the tail.
// Offsets the block rule would place at or past the end (texts of 262,656 bytes and more) are
// left alone, so nothing outside the text is ever touched.
void UnscrambleText(std::span<std::uint8_t> text);

// Byte fields: every byte, keyed by its offset, the length and the kind's addend.
void UnscrambleBytes(std::span<std::uint8_t> bytes, ScrambleKind kind);

// The key byte that UnscrambleBytes XORs into offset i of a field of n bytes.
std::uint8_t ScrambleKeyByte(std::size_t i, std::size_t n, ScrambleKind kind);

}  // namespace parlo

// TextFormat: the character and paragraph attributes of a run of an edit text. Every field is
// optional: a format read from a range leaves out what differs inside it, and a format applied
// to a range changes only what it sets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parlo::text {

enum class Align { Left, Right, Center, Justify };

struct TextFormat {
  // Character attributes.
  std::optional<std::u16string> font;
  std::optional<double> size;     // pixels
  std::optional<uint32_t> color;  // 0xRRGGBB
  std::optional<bool> bold, italic, underline;
  std::optional<std::u16string> url, target;
  std::optional<double> letterSpacing;
  std::optional<bool> kerning;
  // Paragraph attributes (pixels).
  std::optional<Align> align;
  std::optional<double> leftMargin, rightMargin, indent, blockIndent, leading;
  std::optional<bool> bullet;
  std::optional<std::vector<double>> tabStops;

  // Takes every field `other` sets.
  void Apply(const TextFormat& other);
  // The fields both have with the same value.
  TextFormat Common(const TextFormat& other) const;
  // Only the paragraph attributes.
  TextFormat ParagraphPart() const;
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// What a new field starts with: Times New Roman 12, black, left aligned, every attribute set.
TextFormat DefaultFormat();

}  // namespace parlo::text

// StyledText: the characters of an edit text with a complete TextFormat for every one, kept as
// runs. Paragraphs end at '\r'; a paragraph's attributes are those of its first character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/format.h"

namespace parlo::text {

struct Run {
  size_t length = 0;
  TextFormat format;
};

class StyledText {
 public:
  const std::u16string& Text() const { return text_; }
  size_t Size() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  const std::vector<Run>& Runs() const { return runs_; }

  // The format of the character at `index` (the last one past the end); `fallback` when empty.
  const TextFormat& FormatAt(size_t index, const TextFormat& fallback) const;
  // What every character of [begin, end) has in common; `fallback` for an empty range.
  TextFormat FormatOf(size_t begin, size_t end, const TextFormat& fallback) const;
  // Applies `format` to [begin, end); paragraph attributes apply to the whole paragraphs touched.
  void SetFormat(size_t begin, size_t end, const TextFormat& format);
  // Puts `text` in the place of [begin, end), every new character in `format`.
  void Replace(size_t begin, size_t end, std::u16string_view text, const TextFormat& format);
  void Append(std::u16string_view text, const TextFormat& format) { Replace(Size(), Size(), text, format); }
  void Clear() {
    text_.clear();
    runs_.clear();
    starts_.clear();
  }
  // The [begin, end) of the paragraph holding `index`, its '\r' included.
  std::pair<size_t, size_t> ParagraphAt(size_t index) const;

 private:
  void SplitAt(size_t index);
  void Merge();

  std::u16string text_;
  std::vector<Run> runs_;
  std::vector<size_t> starts_;  // where each run begins, for finding a character's run quickly
};

}  // namespace parlo::text

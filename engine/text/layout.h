// Laying out styled text in a field: paragraphs at '\r', word wrapping at spaces (inside a word
// when it alone is too wide), tab stops, letter spacing, margins, indents and leading. Pixels,
// from the top left of the field's text area (inside its 2-pixel gutter).
#pragma once
#include <cstddef>
#include <vector>

#include "engine/text/fonts.h"
#include "engine/text/styled_text.h"

namespace parlo::text {

struct PlacedChar {
  size_t index;    // into the text
  double x;        // from the line's left edge
  double advance;  // letter spacing included
};

struct Line {
  size_t begin = 0, end = 0;  // characters, the breaking '\r' or space included
  double left = 0;            // where the line starts, alignment applied
  double width = 0;           // trailing spaces left out
  double top = 0;             // from the text area's top
  double ascent = 0, descent = 0, leading = 0;
  std::vector<PlacedChar> chars;
};

struct LayoutOptions {
  double width = 0;  // of the text area
  bool wordWrap = false;
  bool password = false;  // every character shows as '*'
};

struct Layout {
  std::vector<Line> lines;
  double textWidth = 0, textHeight = 0;
};

Layout LayOut(const StyledText& text, const TextFormat& fallback, const LayoutOptions& options,
              const FontResolver& fonts);

}  // namespace parlo::text

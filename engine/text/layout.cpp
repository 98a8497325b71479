/*
 * Turns styled text into positioned lines in one forward pass. The outer loop takes a paragraph up
 * to and including its '\r'; the inner one fills lines from it and goes back to the last space
 * when a word does not fit. Each line then passes through finish, which aligns it, gives it its
 * top and adds its height to the running total, so lines have to be finished from top to bottom.
 */
#include "engine/text/layout.h"

#include <algorithm>
#include <cmath>

namespace parlo::text {

namespace {

constexpr double kDefaultTab = 36;  // pixels between tab stops a format does not set

struct Measured {
  double advance = 0;
  double ascent = 0, descent = 0, leading = 0;
};

// Font metrics are multiples of the size and are scaled by it; leading and letter spacing are
// added as they stand. A '\r' gets no advance, not even letter spacing, so it is the character to
// pass when only the heights matter.
Measured Measure(const TextFormat& f, char16_t c, const FontResolver& fonts) {
  const FontMetrics& font =
      fonts.Resolve(f.font.value_or(u""), f.bold.value_or(false), f.italic.value_or(false));
  double size = f.size.value_or(12);
  Measured m;
  m.ascent = font.Ascent() * size;
  m.descent = font.Descent() * size;
  m.leading = f.leading.value_or(0);
  if (c != u'\r') m.advance = font.Advance(c).value_or(0) * size + f.letterSpacing.value_or(0);
  return m;
}

// Only a stop strictly beyond x counts, so a tab moves ahead even when x is on a stop: with none
// set, x = 36 gives (1 + 1) * 36 = 72. Past the last set stop the default grid takes over.
double NextTab(double x, const TextFormat& f) {
  if (f.tabStops)
    for (double stop : *f.tabStops)
      if (stop > x) return stop;
  return (std::floor(x / kDefaultTab) + 1) * kDefaultTab;
}

}  // namespace

Layout LayOut(const StyledText& text, const TextFormat& fallback, const LayoutOptions& options,
              const FontResolver& fonts) {
  Layout out;
  const std::u16string& s = text.Text();
  double top = 0;
  size_t i = 0;
  auto finish = [&](Line& line, const TextFormat& paragraph, bool firstOfParagraph) {
    double margin = paragraph.leftMargin.value_or(0) + paragraph.blockIndent.value_or(0) +
                    (firstOfParagraph ? paragraph.indent.value_or(0) : 0);
    double room = options.width - margin - paragraph.rightMargin.value_or(0);
    double width = 0;
    // A space adds no width itself, but one between words counts through the x of the character
    // after it.
    for (const PlacedChar& c : line.chars)
      if (s[c.index] != u' ' && s[c.index] != u'\r') width = std::max(width, c.x + c.advance);
    line.width = width;
    switch (paragraph.align.value_or(Align::Left)) {
      case Align::Right:
        line.left = margin + std::max(0.0, room - width);
        break;
      case Align::Center:
        line.left = margin + std::max(0.0, (room - width) / 2);
        break;
      default:
        line.left = margin;
    }
    // A line without characters takes its height from the format at its begin.
    if (line.ascent == 0 && line.descent == 0) {
      Measured m = Measure(text.FormatAt(line.begin, fallback), u'\r', fonts);
      line.ascent = m.ascent;
      line.descent = m.descent;
      line.leading = m.leading;
    }
    line.top = top;
    top += line.ascent + line.descent + line.leading;
    out.textWidth = std::max(out.textWidth, width);
    out.lines.push_back(std::move(line));
  };
  // Both loops test at their end so that empty text still gets one line, as high as the fallback
  // format makes it.
  do {
    // One paragraph: [i, end).
    size_t end = s.find(u'\r', i);
    end = end == std::u16string::npos ? s.size() : end + 1;
    const TextFormat paragraph = text.FormatAt(i, fallback);
    bool first = true;
    size_t k = i;
    do {
      Line line;
      line.begin = k;
      double margin = paragraph.leftMargin.value_or(0) + paragraph.blockIndent.value_or(0) +
                      (first ? paragraph.indent.value_or(0) : 0);
      double room = options.width - margin - paragraph.rightMargin.value_or(0);
      double x = 0;
      size_t lastSpace = SIZE_MAX;  // index into line.chars after the last space
      while (k < end) {
        char16_t c = options.password && s[k] != u'\r' ? u'*' : s[k];
        const TextFormat& f = text.FormatAt(k, fallback);
        Measured m = Measure(f, c == u'\t' ? u' ' : c, fonts);
        double advance = c == u'\t' ? NextTab(x, paragraph) - x : m.advance;
        // Spaces and '\r' may hang over the edge. A line still without characters accepts one
        // however wide; otherwise k would never move on.
        bool breaks =
            options.wordWrap && c != u' ' && c != u'\r' && x + advance > room && !line.chars.empty();
        if (breaks) {
          // With room for five equal cells, "abc de" fails at 'e': lastSpace is 4 and five
          // characters are placed, so k returns to 4, the 'd'. If the space was the last one
          // placed, k already stands at the word.
          if (lastSpace != SIZE_MAX && lastSpace < line.chars.size()) {
            // Back to after the last space: the word goes to the next line.
            k = line.chars[lastSpace].index;
            line.chars.resize(lastSpace);
          }
          break;
        }
        line.chars.push_back({k, x, advance});
        x += advance;
        ++k;
        if (c == u' ') lastSpace = line.chars.size();
      }
      line.end = k;
      // The line's metrics are those of the characters it kept.
      for (const PlacedChar& pc : line.chars) {
        Measured m = Measure(text.FormatAt(pc.index, fallback), u'\r', fonts);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        line.leading = std::max(line.leading, m.leading);
      }
      finish(line, paragraph, first);
      first = false;
    } while (k < end);
    i = end;
  } while (i < s.size());
  // A break at the very end starts one more, empty, line.
  if (!s.empty() && s.back() == u'\r') {
    Line empty;
    empty.begin = empty.end = s.size();
    finish(empty, text.FormatAt(s.size(), fallback), true);
  }
  // The last line's leading is not part of the text's height.
  if (!out.lines.empty()) {
    const Line& last = out.lines.back();
    out.textHeight = last.top + last.ascent + last.descent;
  }
  // The one line stays in out.lines with its own height, though the text as a whole measures zero.
  if (s.empty()) out.textWidth = out.textHeight = 0;
  return out;
}

}  // namespace parlo::text

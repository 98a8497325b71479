// Field: the model behind an edit text, what scripts change and the renderer draws: the styled
// text, the properties of the field, its rectangle (twips, in its own space) and its scrolling.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/swf/characters.h"
#include "engine/swf/movie.h"
#include "engine/text/fonts.h"
#include "engine/text/layout.h"
#include "engine/text/styled_text.h"

namespace parlo::text {

enum class AutoSize { None, Left, Center, Right };

inline constexpr double kGutter = 2;  // pixels between a field's edge and its text

class Field {
 public:
  Field();
  // A field as its DefineEditText describes it, in `movie` (which holds its font).
  Field(const swf::EditTextDefinition& definition, const swf::Movie& movie);

  swf::Rect bounds;  // twips
  int version = 8;   // of the movie it is in, whose rules its HTML follows
  bool multiline = false, wordWrap = false, password = false, html = false, border = false,
       background = false, selectable = true, embedFonts = false, condenseWhite = false, input = false,
       mouseWheelEnabled = true, useRichTextClipboard = false;
  AutoSize autoSize = AutoSize::None;
  uint32_t borderColor = 0, backgroundColor = 0xFFFFFF;
  std::optional<int> maxChars;
  std::optional<std::u16string> restrict;
  std::u16string variable;
  int scroll = 1;  // the first line shown, from 1
  double hscroll = 0;
  // Hints for drawing that scripts set and read back; the renderer draws every field alike.
  std::u16string antiAliasType = u"normal", gridFitType = u"pixel";
  double sharpness = 0, thickness = 0;
  TextFormat newFormat;  // what new text gets
  StyledText content;

  const std::u16string& Text() const { return content.Text(); }
  // Line breaks ("\r\n", "\n") become '\r'.
  void SetText(std::u16string_view text);
  // The markup of the text, also for a field that does not take HTML.
  std::u16string HtmlText() const;
  void SetHtmlText(std::u16string_view html);
  // Puts `text` in the place of [begin, end) in the format of the character at `begin`.
  void Replace(size_t begin, size_t end, std::u16string_view text);
  // Keeps only what restrict lets through and at most maxChars characters, as typing does.
  std::u16string Admit(std::u16string_view typed) const;

  // Layout of the current text in the fonts of `movie` (embedded when embedFonts) or the device.
  Layout LayOut(const swf::Movie* movie) const;
  double TextWidth(const swf::Movie* movie) const { return LayOut(movie).textWidth; }
  double TextHeight(const swf::Movie* movie) const { return LayOut(movie).textHeight; }
  int MaxScroll(const swf::Movie* movie) const;
  int BottomScroll(const swf::Movie* movie) const;
  // Refits the rectangle to the text when autoSize asks for it.
  void FitToText(const swf::Movie* movie);

  double WidthPx() const { return (bounds.xMax - bounds.xMin) / 20.0; }
  double HeightPx() const { return (bounds.yMax - bounds.yMin) / 20.0; }
};

// Fonts for a field: embedded ones of the movie by name (when asked to), else device fonts.
class MovieFontResolver final : public FontResolver {
 public:
  MovieFontResolver(const swf::Movie* movie, bool embedded) : movie_(movie), embedded_(embedded) {}
  const FontMetrics& Resolve(std::u16string_view name, bool bold, bool italic) const override;
  // The embedded font of that name (bold and italic preferred as asked), or nullptr; kept for
  // the resolver's life.
  const EmbeddedFontMetrics* Embedded(std::u16string_view name, bool bold, bool italic) const;

 private:
  const swf::Movie* movie_;
  bool embedded_;
  mutable std::map<std::tuple<std::u16string, bool, bool>, std::unique_ptr<EmbeddedFontMetrics>> found_;
};

}  // namespace parlo::text

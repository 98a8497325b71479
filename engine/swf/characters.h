// The character library of one movie: every definition tag, by character id, immutable once the
// movie is parsed. Bitmaps keep their tag (decoding is the renderer's); the rest is parsed here.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/swf/records.h"
#include "engine/swf/shape.h"
#include "engine/swf/swf_file.h"

namespace parlo::swf {

struct Frame {
  size_t firstTag = 0;  // index into TimelineData::tags
  size_t tagCount = 0;  // the frame's tags, ShowFrame excluded
};

// A timeline: the main one of a movie or a sprite's. Tags are the control tags of each frame.
struct TimelineData {
  std::vector<TagRecord> tags;              // every tag except End and ShowFrame, in stream order
  std::vector<Frame> frames;                // never empty: a timeline has at least one frame
  std::map<std::u16string, size_t> labels;  // label -> frame index; the first of duplicates wins
  bool truncated = false;                   // the tag stream ended without an End tag
};

struct SpriteDefinition : TimelineData {
  uint16_t declaredFrameCount = 0;
};

// A morph shape: its styles hold both ends, and the end edges pair with the start edges one by
// one (moves aside), so that the shape at a ratio mixes each pair.
struct MorphFillStyle {
  FillStyle start, end;  // the same type; gradients with the same number of stops
};
struct MorphLineStyle {
  LineStyle start, end;  // widths and colours (or fills) of both ends; caps and joins from start
};
struct MorphShapeDefinition {
  uint8_t version = 1;  // DefineMorphShape 1 or 2
  Rect startBounds, endBounds;
  Rect startEdgeBounds, endEdgeBounds;  // version 2; otherwise the bounds
  bool usesNonScalingStrokes = false, usesScalingStrokes = false;
  std::vector<MorphFillStyle> fills;
  std::vector<MorphLineStyle> lines;
  std::vector<Edge> startEdges;  // styles index `fills` and `lines`, 1-based
  std::vector<Edge> endEdges;
};

struct ButtonRecord {
  enum State : uint8_t { kUp = 1, kOver = 2, kDown = 4, kHitTest = 8 };
  uint8_t states = 0;
  uint16_t characterId = 0;
  uint16_t depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  std::optional<std::vector<uint8_t>> filters;
  std::optional<uint8_t> blendMode;
};

struct ButtonAction {
  uint16_t conditions = 0;           // DefineButton2's condition bits; DefineButton: release (0x0008)
  std::span<const uint8_t> actions;  // inside the movie body
};

struct ButtonDefinition {
  uint8_t version = 1;
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
};

struct GlyphEntry {
  uint32_t index = 0;
  int32_t advance = 0;
};

struct TextRecord {
  std::optional<uint16_t> fontId;
  std::optional<Rgba> color;
  std::optional<int16_t> xOffset, yOffset;
  std::optional<uint16_t> height;
  std::vector<GlyphEntry> glyphs;
};

struct StaticTextDefinition {
  uint8_t version = 1;  // DefineText 1 or 2 (RGBA colours)
  Rect bounds;
  Matrix matrix;
  std::vector<TextRecord> records;
};

struct EditTextDefinition {
  Rect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false, autoSize = false;
  bool noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
  std::optional<uint16_t> fontId;
  std::optional<std::u16string> fontClass;
  uint16_t fontHeight = 0;
  std::optional<Rgba> color;
  std::optional<uint16_t> maxLength;
  uint8_t align = 0;
  uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
  int16_t leading = 0;
  std::u16string variableName;
  std::optional<std::u16string> initialText;
};

struct FontDefinition {
  uint8_t version = 1;  // DefineFont 1 to 3 (3: coordinates in 1/20 of 2 had)
  std::u16string name;
  bool bold = false, italic = false, smallText = false, wideCodes = false, shiftJis = false, ansi = false;
  uint8_t languageCode = 0;
  std::vector<ShapeDefinition> glyphs;  // edges only: fill 1, no line styles
  std::vector<uint16_t> codes;          // the UTF-16 unit of each glyph (DefineFont2/3)
  // Layout (DefineFont2/3 with the layout flag).
  bool hasLayout = false;
  int16_t ascent = 0, descent = 0, leading = 0;
  std::vector<int16_t> advances;
  std::vector<Rect> glyphBounds;
};

struct BitmapDefinition {
  uint16_t tagCode = 0;  // DefineBits (6), JPEG2 (21), JPEG3 (35), Lossless (20), Lossless2 (36), JPEG4 (90)
  TagRecord tag;
  // Lossless bitmaps say their size and format up front; JPEG ones only inside the image.
  std::optional<uint8_t> format;
  uint16_t width = 0, height = 0;
};

struct VideoDefinition {
  TagRecord tag;
  uint16_t frameCount = 0, width = 0, height = 0;
};

// Definitions we keep as tags only: sounds, binary data.
struct OtherDefinition {
  TagRecord tag;
};

using Definition = std::variant<ShapeDefinition, MorphShapeDefinition, SpriteDefinition, ButtonDefinition,
                                StaticTextDefinition, EditTextDefinition, FontDefinition, BitmapDefinition,
                                VideoDefinition, OtherDefinition>;

// In the order of Definition's alternatives.
enum class CharacterKind {
  Shape,
  MorphShape,
  Sprite,
  Button,
  StaticText,
  EditText,
  Font,
  Bitmap,
  Video,
  Other
};

struct Character {
  uint16_t id = 0;
  uint16_t tagCode = 0;
  Definition definition;
  CharacterKind Kind() const { return CharacterKind(definition.index()); }
  template <class T>
  const T* As() const {
    return std::get_if<T>(&definition);
  }
};

// Whether a tag code defines a character (and so starts with its id).
bool IsDefinitionTag(uint16_t code);

// Reads one definition tag (not DefineSprite, whose timeline the movie reader walks). `body`
// is the whole movie body and `tag` one record in it, so spans into the body stay valid.
// Nothing, with `error` set, when the tag is malformed.
std::optional<Character> ReadDefinition(const TagRecord& tag, std::span<const uint8_t> body, uint8_t version,
                                        std::string& error);

}  // namespace parlo::swf

/*
 * Turns the body of one definition tag into a Character. IsDefinitionTag tells which tag codes
 * qualify; ReadDefinition reads the character id and hands the same ByteReader to the reader for
 * that kind, which consumes the fields strictly in tag order. The readers fetch several fields
 * before testing r.Ok(), so they depend on a failed read staying failed. A failure ends in an
 * empty result with a text in error, and the partly filled definition is dropped. Bitmaps, video
 * and the kinds without a reader keep their TagRecord, and their payload is not decoded here.
 */
#include "engine/swf/characters.h"

#include "engine/swf/place_object.h"

namespace parlo::swf {
namespace {

namespace code {
constexpr uint16_t kDefineShape = 2, kDefineShape2 = 22, kDefineShape3 = 32, kDefineShape4 = 83;
constexpr uint16_t kDefineMorphShape = 46, kDefineMorphShape2 = 84;
constexpr uint16_t kDefineButton = 7, kDefineButton2 = 34;
constexpr uint16_t kDefineText = 11, kDefineText2 = 33, kDefineEditText = 37;
constexpr uint16_t kDefineFont = 10, kDefineFont2 = 48, kDefineFont3 = 75;
constexpr uint16_t kDefineBits = 6, kDefineBitsJpeg2 = 21, kDefineBitsJpeg3 = 35, kDefineBitsJpeg4 = 90;
constexpr uint16_t kDefineBitsLossless = 20, kDefineBitsLossless2 = 36;
constexpr uint16_t kDefineSound = 14, kDefineVideoStream = 60, kDefineBinaryData = 87, kDefineSprite = 39;
}  // namespace code

// Reads the start and end fills together, because the tag interleaves them value by value. The
// type, gradient modes, stop count and bitmap id are stored once and copied to both sides, so the
// two stop lists have equal length and pair up by index. An unknown type fails the reader, since
// its size cannot be known; ReadMorph sees that through r.Ok().
MorphFillStyle ReadMorphFill(ByteReader& r) {
  MorphFillStyle f;
  f.start.type = f.end.type = r.U8();
  switch (f.start.type) {
    case FillStyle::kSolid:
      f.start.color = ReadRgba(r);
      f.end.color = ReadRgba(r);
      break;
    case FillStyle::kLinearGradient:
    case FillStyle::kRadialGradient:
    case FillStyle::kFocalGradient: {
      f.start.matrix = ReadMatrix(r);
      f.end.matrix = ReadMatrix(r);
      // The two modes and the count fill exactly one byte, so byte reads can resume straight after
      // it. For example, 0x12 gives spread 0, interpolation 1 and two stops.
      BitReader bits(r);
      f.start.spreadMode = f.end.spreadMode = uint8_t(bits.Unsigned(2));
      f.start.interpolationMode = f.end.interpolationMode = uint8_t(bits.Unsigned(2));
      unsigned count = bits.Unsigned(4);
      for (unsigned i = 0; i < count && r.Ok(); ++i) {
        GradientStop a, b;
        a.ratio = r.U8();
        a.color = ReadRgba(r);
        b.ratio = r.U8();
        b.color = ReadRgba(r);
        f.start.stops.push_back(a);
        f.end.stops.push_back(b);
      }
      if (f.start.type == FillStyle::kFocalGradient) {
        f.start.focalPoint = r.Fixed8();
        f.end.focalPoint = r.Fixed8();
      }
      break;
    }
    case FillStyle::kRepeatingBitmap:
    case FillStyle::kClippedBitmap:
    case FillStyle::kRepeatingHardBitmap:
    case FillStyle::kClippedHardBitmap:
      f.start.bitmapId = f.end.bitmapId = r.U16();
      f.start.matrix = ReadMatrix(r);
      f.end.matrix = ReadMatrix(r);
      break;
    default:
      r.Fail();
  }
  return f;
}

// Reads bounds, fill and line styles, then the two edge lists. Version 2 adds separate edge
// bounds, stroke flags and richer line styles. On failure m is left half filled, which is harmless
// only because ReadDefinition discards it.
bool ReadMorph(ByteReader& r, int version, MorphShapeDefinition& m, std::string& error) {
  m.version = uint8_t(version);
  // Version 1 has no edge bounds of its own, so they start equal to the shape bounds and are
  // overwritten for version 2.
  m.startBounds = m.startEdgeBounds = ReadRect(r);
  m.endBounds = m.endEdgeBounds = ReadRect(r);
  if (version == 2) {
    m.startEdgeBounds = ReadRect(r);
    m.endEdgeBounds = ReadRect(r);
    uint8_t flags = r.U8();
    m.usesNonScalingStrokes = flags & 0x02;
    m.usesScalingStrokes = flags & 0x01;
  }
  // The offset to the end edges counts from just after its own four bytes, so the field's position
  // is kept for the seek below. With the field at 20 and an offset of 100, the end edges begin at
  // 124.
  size_t offsetAt = r.Position();
  uint32_t endEdgesOffset = r.U32();
  size_t fills = StyleCount(r, 2);
  for (size_t i = 0; i < fills && r.Ok(); ++i) m.fills.push_back(ReadMorphFill(r));
  size_t lines = StyleCount(r, 2);
  for (size_t i = 0; i < lines && r.Ok(); ++i) {
    MorphLineStyle l;
    l.start.width = r.U16();
    l.end.width = r.U16();
    if (version == 2) {
      BitReader bits(r);
      l.start.startCap = uint8_t(bits.Unsigned(2));
      l.start.joinStyle = uint8_t(bits.Unsigned(2));
      l.start.hasFill = bits.Flag();
      l.start.noHScale = bits.Flag();
      l.start.noVScale = bits.Flag();
      l.start.pixelHinting = bits.Flag();
      // These five bits are skipped but must be consumed: the flags take two whole bytes, and the
      // remaining fields would shift without them.
      bits.Unsigned(5);
      l.start.noClose = bits.Flag();
      l.start.endCap = uint8_t(bits.Unsigned(2));
      // The miter limit is in the tag only for this join style; reading it in other cases would
      // swallow the first bytes of the fill or colour.
      if (l.start.joinStyle == 2) l.start.miterLimit = r.Fixed8();
      if (l.start.hasFill) {
        MorphFillStyle f = ReadMorphFill(r);
        l.start.fill = f.start;
        l.end.fill = f.end;
      } else {
        l.start.color = ReadRgba(r);
        l.end.color = ReadRgba(r);
      }
      LineStyle shape = l.start;  // the end keeps the start's caps, joins and flags
      shape.width = l.end.width;
      shape.color = l.end.color;
      shape.fill = l.end.fill;
      l.end = shape;
    } else {
      l.start.color = ReadRgba(r);
      l.end.color = ReadRgba(r);
    }
    m.lines.push_back(l);
  }
  // Both style loops stop early on a failed read, so this one check covers them before the edges
  // are read against the tables.
  if (!r.Ok()) {
    error = "morph styles cut short or malformed";
    return false;
  }
  // Both edge lists index the morph styles; the shape readers see them as plain tables.
  ShapeDefinition start;
  start.fills.resize(m.fills.size());
  start.lines.resize(m.lines.size());
  ShapeDefinition end = start;
  if (!ReadShapeRecords(r, 3, false, start, error)) return false;
  // The start edges are read where the styles end, but the end edges are found by offset, so any
  // bytes between the two lists are skipped.
  if (!r.Seek(offsetAt + 4 + endEdgesOffset)) {
    error = "morph end edges past the tag";
    return false;
  }
  if (!ReadShapeRecords(r, 3, false, end, error)) return false;
  m.startEdges = std::move(start.edges);
  m.endEdges = std::move(end.edges);
  return true;
}

// Appends records until a zero flags byte, the only way to succeed; leaving the loop means the
// reader failed. The low four bits are the states, and in version 2 0x10 announces filters and
// 0x20 a blend mode. Flags of 0x2F thus mean all four states and a blend mode, but no filter list.
bool ReadButtonRecords(ByteReader& r, int version, ButtonDefinition& b) {
  while (r.Ok()) {
    uint8_t flags = r.U8();
    if (flags == 0) return r.Ok();
    ButtonRecord rec;
    rec.states = flags & 0x0F;
    rec.characterId = r.U16();
    rec.depth = r.U16();
    rec.matrix = ReadMatrix(r);
    if (version == 2) {
      rec.colorTransform = ReadColorTransform(r, true);
      if (flags & 0x10) {
        rec.filters = ReadFilterList(r);
        if (!r.Ok()) return false;
      }
      if (flags & 0x20) rec.blendMode = r.U8();
    }
    b.records.push_back(std::move(rec));
  }
  return false;
}

bool ReadButton(ByteReader& r, int version, ButtonDefinition& b) {
  b.version = uint8_t(version);
  if (version == 1) {
    if (!ReadButtonRecords(r, 1, b)) return false;
    // The rest of the tag is one action block, run on release.
    b.actions.push_back({0x0008, r.Rest()});
    return true;
  }
  b.trackAsMenu = r.U8() & 1;
  // The action offset counts from its own field, not from the tag's start. The field sits at 3,
  // after the id and one flag byte, so an offset of 40 puts the actions at 43. Zero means there
  // are none.
  size_t at = r.Position();
  uint16_t actionOffset = r.U16();
  bool hasActions = actionOffset != 0;
  size_t actionStart = at + actionOffset;
  if (!ReadButtonRecords(r, 2, b)) return false;
  if (!hasActions) return true;
  if (!r.Seek(actionStart)) return false;
  while (r.Ok()) {
    size_t start = r.Position();
    uint16_t size = r.U16();
    ButtonAction a;
    a.conditions = r.U16();
    // A size of zero marks the last block, which takes all remaining bytes. A list that runs out
    // without such a block is refused, because the next size read fails.
    if (size == 0) {
      a.actions = r.Rest();
      b.actions.push_back(a);
      break;
    }
    // The size includes its own two bytes and the two of the conditions: a size of 10 leaves 6
    // bytes of actions. Anything below 4 would make the subtraction negative.
    if (size < 4) return false;
    a.actions = r.Bytes(size - 4);
    if (!r.Ok()) return false;
    b.actions.push_back(a);
    if (r.Position() != start + size) return false;
  }
  return r.Ok();
}

// Reads style-and-glyph records until a zero flags byte. A record's fields are present only as
// flagged, and the glyph total is counted over the whole tag, not per record.
bool ReadText(ByteReader& r, int version, StaticTextDefinition& t) {
  t.version = uint8_t(version);
  t.bounds = ReadRect(r);
  t.matrix = ReadMatrix(r);
  unsigned glyphBits = r.U8(), advanceBits = r.U8();
  if (glyphBits > 32 || advanceBits > 32) return false;
  size_t glyphs = 0;
  while (r.Ok()) {
    uint8_t flags = r.U8();
    if (flags == 0) return r.Ok();
    TextRecord rec;
    if (flags & 0x08) rec.fontId = r.U16();
    if (flags & 0x04) rec.color = version == 2 ? ReadRgba(r) : ReadRgb(r);
    if (flags & 0x01) rec.xOffset = r.S16();
    if (flags & 0x02) rec.yOffset = r.S16();
    // The height shares the font's flag but comes after the colour and offsets, so it cannot be
    // read together with the font id.
    if (flags & 0x08) rec.height = r.U16();
    unsigned count = r.U8();
    glyphs += count;
    if (glyphs > kMaxEdgesPerShape) return false;  // zero-bit entries cost no bytes: bound them
    // Each record's glyph bits start on a byte boundary. Three glyphs of 5 + 6 bits take 33 bits,
    // so the next record begins five bytes on.
    BitReader bits(r);
    for (unsigned i = 0; i < count && r.Ok(); ++i) {
      GlyphEntry g;
      g.index = bits.Unsigned(glyphBits);
      g.advance = bits.Signed(advanceBits);
      rec.glyphs.push_back(g);
    }
    t.records.push_back(std::move(rec));
  }
  return false;
}

// Both flag bytes are read first because they decide which later fields exist, and those follow in
// a fixed order. For f1 of 0x85 (text, colour, font) and f2 of 0, that is font id, height, colour,
// variable name and text. The variable name has no flag and is read every time.
bool ReadEditText(ByteReader& r, uint8_t version, EditTextDefinition& e) {
  e.bounds = ReadRect(r);
  uint8_t f1 = r.U8(), f2 = r.U8();
  bool hasText = f1 & 0x80, hasColor = f1 & 0x04, hasMaxLength = f1 & 0x02, hasFont = f1 & 0x01;
  bool hasFontClass = f2 & 0x80, hasLayout = f2 & 0x20;
  e.wordWrap = f1 & 0x40, e.multiline = f1 & 0x20, e.password = f1 & 0x10, e.readOnly = f1 & 0x08;
  e.autoSize = f2 & 0x40, e.noSelect = f2 & 0x10, e.border = f2 & 0x08, e.wasStatic = f2 & 0x04;
  e.html = f2 & 0x02, e.useOutlines = f2 & 0x01;
  if (hasFont) e.fontId = r.U16();
  if (hasFontClass) e.fontClass = MovieText(r.CString(), version);
  if (hasFont || hasFontClass) e.fontHeight = r.U16();
  if (hasColor) e.color = ReadRgba(r);
  if (hasMaxLength) e.maxLength = r.U16();
  if (hasLayout) {
    e.align = r.U8();
    e.leftMargin = r.U16();
    e.rightMargin = r.U16();
    e.indent = r.U16();
    e.leading = r.S16();
  }
  e.variableName = MovieText(r.CString(), version);
  if (hasText) e.initialText = MovieText(r.CString(), version);
  return r.Ok();
}

// Cuts the glyph area into one shape per glyph. Glyph i runs from its own offset to the next one,
// and the last runs to end. With the table at 10 and offsets 4 and 12, glyph 0 covers bytes 14 to
// 22. The offsets must hold at least count entries, which ReadFont makes sure of before calling.
bool ReadGlyphs(ByteReader& r, size_t count, const std::vector<uint32_t>& offsets, size_t tableStart,
                size_t end, int version, FontDefinition& f, std::string& error) {
  for (size_t i = 0; i < count; ++i) {
    size_t from = tableStart + offsets[i];
    size_t to = i + 1 < count ? tableStart + offsets[i + 1] : end;
    if (from > to || to > r.Whole().size()) {
      error = "glyph offsets out of order or past the tag";
      return false;
    }
    // A reader over just this glyph's bytes keeps its records from running into the next glyph.
    ByteReader glyph(r.Whole().subspan(from, to - from));
    ShapeDefinition s;
    s.version = 1;
    s.fills.resize(1);  // fill 1 stands for the text's colour
    // Equal offsets mean a glyph without an outline, such as a space. It is still stored, empty,
    // so that glyph indices keep matching the codes and advances.
    if (to > from && !ReadShapeRecords(glyph, version == 3 ? 3 : 1, false, s, error)) return false;
    f.glyphs.push_back(std::move(s));
  }
  return true;
}

// Version 1 holds only glyph outlines. Later versions start with flags and a name, then glyphs, a
// code table and optional layout, all located relative to the start of the offset table.
bool ReadFont(ByteReader& r, int version, uint8_t movieVersion, FontDefinition& f, std::string& error) {
  f.version = uint8_t(version);
  if (version == 1) {
    size_t tableStart = r.Position();
    uint16_t first = r.U16();
    if (!r.Ok() || first % 2 != 0) {
      error = "DefineFont offset table malformed";
      return false;
    }
    // Version 1 stores no glyph count. Its first offset points just past the table of two-byte
    // entries, so it gives the table's size: 8 means four glyphs. The first entry is already read,
    // hence the loop from 1.
    size_t count = first / 2;
    std::vector<uint32_t> offsets = {first};
    for (size_t i = 1; i < count; ++i) offsets.push_back(r.U16());
    if (!r.Ok()) {
      error = "DefineFont offset table cut short";
      return false;
    }
    return ReadGlyphs(r, count, offsets, tableStart, r.Whole().size(), version, f, error);
  }
  uint8_t flags = r.U8();
  f.hasLayout = flags & 0x80;
  f.shiftJis = flags & 0x40;
  f.smallText = flags & 0x20;
  f.ansi = flags & 0x10;
  bool wideOffsets = flags & 0x08;
  f.wideCodes = flags & 0x04;
  f.italic = flags & 0x02;
  f.bold = flags & 0x01;
  f.languageCode = r.U8();
  uint8_t nameLength = r.U8();
  auto name = r.Bytes(nameLength);
  f.name = MovieText(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()), movieVersion);
  uint16_t count = r.U16();
  size_t tableStart = r.Position();
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < count && r.Ok(); ++i) offsets.push_back(wideOffsets ? r.U32() : r.U16());
  // The code table's offset follows the glyph offsets in the same width and also marks where the
  // last glyph ends. A font without glyphs may stop before it; then 0 is used and nothing is read.
  uint32_t codeOffset = count > 0 || r.Remaining() > 0 ? (wideOffsets ? r.U32() : r.U16()) : 0;
  if (!r.Ok()) {
    error = "font offset table cut short";
    return false;
  }
  if (!ReadGlyphs(r, count, offsets, tableStart, tableStart + codeOffset, version, f, error)) return false;
  if (!r.Seek(tableStart + codeOffset)) {
    error = "font code table past the tag";
    return false;
  }
  for (size_t i = 0; i < count; ++i) f.codes.push_back(f.wideCodes ? r.U16() : r.U8());
  if (f.hasLayout) {
    f.ascent = r.S16();
    f.descent = r.S16();
    f.leading = r.S16();
    // Advances and bounds hold one entry per glyph in glyph order, like codes, so one index serves
    // all of them.
    for (size_t i = 0; i < count && r.Ok(); ++i) f.advances.push_back(r.S16());
    for (size_t i = 0; i < count && r.Ok(); ++i) f.glyphBounds.push_back(ReadRect(r));
    // Kerning pairs follow; layout does not need them yet.
  }
  if (!r.Ok()) {
    error = "font code or layout table cut short";
    return false;
  }
  return true;
}

}  // namespace

// Callers need this test first: ReadDefinition does not reject other codes but would take their
// first two bytes as an id. Codes listed here without a case there, such as kDefineSound and
// kDefineSprite, become an OtherDefinition.
bool IsDefinitionTag(uint16_t c) {
  using namespace code;
  switch (c) {
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4:
    case kDefineMorphShape:
    case kDefineMorphShape2:
    case kDefineButton:
    case kDefineButton2:
    case kDefineText:
    case kDefineText2:
    case kDefineEditText:
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3:
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsJpeg4:
    case kDefineBitsLossless:
    case kDefineBitsLossless2:
    case kDefineSound:
    case kDefineVideoStream:
    case kDefineBinaryData:
    case kDefineSprite:
      return true;
    default:
      return false;
  }
}

// The tag's offset and length index into body and must lie within it, as subspan does not check
// them. Button actions refer to those bytes, so body has to outlive the returned Character.
std::optional<Character> ReadDefinition(const TagRecord& tag, std::span<const uint8_t> body, uint8_t version,
                                        std::string& error) {
  using namespace code;
  ByteReader r(body.subspan(tag.offset, tag.length));
  Character c;
  c.tagCode = tag.code;
  c.id = r.U16();
  if (!r.Ok()) {
    error = "no character id";
    return std::nullopt;
  }
  // Readers that fill in error themselves return at once from their case; the others report
  // through ok and share the general text after the switch.
  bool ok = true;
  switch (tag.code) {
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4: {
      int v = tag.code == kDefineShape    ? 1
              : tag.code == kDefineShape2 ? 2
              : tag.code == kDefineShape3 ? 3
                                          : 4;
      ShapeDefinition s;
      // ReadShape gets the whole tag, id included, rather than the reader that has already moved
      // past the id.
      if (!ReadShape(r.Whole(), v, s, error)) return std::nullopt;
      c.definition = std::move(s);
      return c;
    }
    case kDefineMorphShape:
    case kDefineMorphShape2: {
      MorphShapeDefinition m;
      if (!ReadMorph(r, tag.code == kDefineMorphShape ? 1 : 2, m, error)) return std::nullopt;
      c.definition = std::move(m);
      return c;
    }
    case kDefineButton:
    case kDefineButton2: {
      ButtonDefinition b;
      ok = ReadButton(r, tag.code == kDefineButton ? 1 : 2, b);
      // Action spans point into this tag's bytes, which are the movie body's.
      c.definition = std::move(b);
      break;
    }
    case kDefineText:
    case kDefineText2: {
      StaticTextDefinition t;
      ok = ReadText(r, tag.code == kDefineText ? 1 : 2, t);
      c.definition = std::move(t);
      break;
    }
    case kDefineEditText: {
      EditTextDefinition e;
      ok = ReadEditText(r, version, e);
      c.definition = std::move(e);
      break;
    }
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3: {
      FontDefinition f;
      if (!ReadFont(r, tag.code == kDefineFont ? 1 : tag.code == kDefineFont2 ? 2 : 3, version, f, error))
        return std::nullopt;
      c.definition = std::move(f);
      return c;
    }
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsJpeg4:
    case kDefineBitsLossless:
    case kDefineBitsLossless2: {
      BitmapDefinition b;
      b.tagCode = tag.code;
      b.tag = tag;
      // Only the lossless tags have their format and size read here; for the other bitmap tags
      // width and height keep their defaults.
      if (tag.code == kDefineBitsLossless || tag.code == kDefineBitsLossless2) {
        b.format = r.U8();
        b.width = r.U16();
        b.height = r.U16();
        ok = r.Ok();
      }
      c.definition = b;
      break;
    }
    case kDefineVideoStream: {
      VideoDefinition v;
      v.tag = tag;
      v.frameCount = r.U16();
      v.width = r.U16();
      v.height = r.U16();
      ok = r.Ok();
      c.definition = v;
      break;
    }
    default:
      c.definition = OtherDefinition{tag};
      break;
  }
  if (!ok) {
    error = "definition cut short or malformed";
    return std::nullopt;
  }
  return c;
}

}  // namespace parlo::swf

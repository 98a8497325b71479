// Definition tags into the character library: what each kind keeps, and bodies cut short.
#include "engine/swf/characters.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/swf/tests/tag_bodies.h"

namespace parlo::swf {
namespace {

using namespace testing;

// Joins the parts in order, so a test body can be laid out field by field.
std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) Append(out, p);
  return out;
}

// The tag covers the whole vector from offset 0. A shortened body therefore comes with an equally
// shortened length, and the refusal has to come from the definition's own fields.
std::optional<Character> Read(uint16_t code, const std::vector<uint8_t>& body, std::string& error) {
  return ReadDefinition(TagRecord{code, 0, body.size()}, body, 8, error);
}

struct DefinitionCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  uint16_t code;
  std::vector<uint8_t> body;
  std::function<void(const Character&)> check;
  size_t openTail = 0;  // trailing bytes read as they come (pixels, a last action block)
};

// DefineMorphShape: one solid fill from red to blue, one line from (0, 0) by (100, 50) that
// becomes one from (10, 0) by (120, 60).
std::vector<uint8_t> MorphShape() {
  // One fill: type 0, its start colour, its end colour with alpha 128; the final 0 is an empty
  // line style table.
  std::vector<uint8_t> styles = {1, 0x00, 255, 0, 0, 255, 0, 0, 255, 128, 0};
  BitWriter start;
  // Fill indices take one bit, line indices none.
  start.Put(1, 4), start.Put(0, 4);
  // Flags 0x03 combine a move to (0, 0), in 5-bit fields, with fill0 set to style 1.
  start.Put(0, 1), start.Put(0x03, 5), start.Put(5, 5), start.PutSigned(0, 5), start.PutSigned(0, 5),
      start.Put(1, 1);
  // A straight edge with both deltas; the stored 6 means 8-bit fields, enough for 100.
  start.Put(1, 1), start.Put(1, 1), start.Put(6, 4), start.Put(1, 1), start.PutSigned(100, 8),
      start.PutSigned(50, 8);
  start.Put(0, 6);
  BitWriter end;
  end.Put(0, 4), end.Put(0, 4);
  // The end outline only moves, to (10, 0). It names no styles, as its index widths are 0.
  end.Put(0, 1), end.Put(0x01, 5), end.Put(5, 5), end.PutSigned(10, 5), end.PutSigned(0, 5);
  end.Put(1, 1), end.Put(1, 1), end.Put(7, 4), end.Put(1, 1), end.PutSigned(120, 9), end.PutSigned(60, 9);
  end.Put(0, 6);
  std::vector<uint8_t> startBytes = start.Take();
  // Counts from just after the offset field to the end edges: 11 style bytes plus 59 bits of start
  // records, which take 8 bytes, make 19.
  uint32_t offset = uint32_t(styles.size() + startBytes.size());
  return Bytes({{10, 0},
                RectBits(0, 100, 0, 50),
                RectBits(10, 130, 0, 60),
                {uint8_t(offset), uint8_t(offset >> 8), 0, 0},
                styles,
                startBytes,
                end.Take()});
}

std::vector<DefinitionCase> Cases() {
  return {
      {"morph_shape", 46, MorphShape(),
       [](const Character& c) {
         auto* m = c.As<MorphShapeDefinition>();
         // A failed ASSERT leaves only this lambda, so pointers and sizes are asserted before
         // anything is dereferenced or indexed.
         ASSERT_TRUE(m);
         EXPECT_EQ(m->endBounds, (Rect{10, 130, 0, 60}));
         ASSERT_EQ(m->fills.size(), 1u);
         EXPECT_EQ(m->fills[0].start.color, (Rgba{255, 0, 0, 255}));
         EXPECT_EQ(m->fills[0].end.color, (Rgba{0, 0, 255, 128}));
         ASSERT_EQ(m->startEdges.size(), 1u);
         EXPECT_EQ(m->startEdges[0].x1, 100);
         EXPECT_EQ(m->startEdges[0].fill0, 1u);
         ASSERT_EQ(m->endEdges.size(), 1u);
         EXPECT_EQ(m->endEdges[0].x0, 10);
         // The pen starts at 10 and the delta is 120, so the end is 130; a delta taken as a
         // position would give 120.
         EXPECT_EQ(m->endEdges[0].x1, 130);
         EXPECT_EQ(m->endEdges[0].y1, 60);
       }},
      {"edit_text", 37,
       Bytes({{7, 0},
              RectBits(0, 2000, 0, 400),
              {0xC7, 0x22},
              {3, 0},
              {240, 0},
              {1, 2, 3, 255},
              {9, 0},
              {1},
              {10, 0},
              {20, 0},
              {30, 0},
              {0xFE, 0xFF},
              {'v', 0},
              {'h', 'i', 0}}),
       [](const Character& c) {
         auto* e = c.As<EditTextDefinition>();
         ASSERT_TRUE(e);
         EXPECT_EQ(e->bounds, (Rect{0, 2000, 0, 400}));
         // 0xC7 has the word wrap bit 0x40 set, with multiline 0x20 and password 0x10 clear. In
         // 0x22, 0x02 is html and 0x20 announces the layout fields from the alignment to the
         // leading.
         EXPECT_TRUE(e->wordWrap && e->html);
         EXPECT_FALSE(e->multiline || e->password);
         EXPECT_EQ(e->fontId, 3);
         EXPECT_EQ(e->fontHeight, 240);
         EXPECT_EQ(e->color, (Rgba{1, 2, 3, 255}));
         EXPECT_EQ(e->maxLength, 9);
         EXPECT_EQ(e->align, 1);
         // The margins and indent are 10, 20 and 30, so a reader that mixes up their order is
         // caught.
         EXPECT_EQ(e->rightMargin, 20);
         // FE FF is 0xFFFE, low byte first, and must be read as signed.
         EXPECT_EQ(e->leading, -2);
         EXPECT_EQ(e->variableName, u"v");
         EXPECT_EQ(e->initialText, u"hi");
       }},
      {"font2_with_layout", 48,
       Bytes({{4, 0},
              {0x84, 0, 1, 'F'},
              {1, 0},
              {4, 0},
              {6, 0},
              {0x10, 0x00},
              {'A', 0},
              {100, 0},
              {20, 0},
              {5, 0},
              {0xE8, 0x03},
              {0x00}}),
       [](const Character& c) {
         auto* f = c.As<FontDefinition>();
         ASSERT_TRUE(f);
         EXPECT_EQ(f->name, u"F");
         // Flags 0x84: 0x80 for the layout, 0x04 for two-byte codes. The offsets count from the
         // start of the offset table: 4 skips the two offsets to the glyph, and 6 skips its two
         // bytes to the codes.
         EXPECT_TRUE(f->wideCodes && f->hasLayout);
         ASSERT_EQ(f->glyphs.size(), 1u);
         EXPECT_EQ(f->codes, (std::vector<uint16_t>{'A'}));
         EXPECT_EQ(f->ascent, 100);
         EXPECT_EQ(f->descent, 20);
         EXPECT_EQ(f->advances, (std::vector<int16_t>{1000}));
       }},
      {"static_text", 11,
       Bytes({{5, 0},
              RectBits(0, 100, 0, 50),
              MatrixBits(10, 20),
              {8, 8},
              {0x8D, 4, 0, 9, 8, 7, 0x2C, 0x01},
              {0xF0, 0},
              {1, 3, 50},
              {0}}),
       [](const Character& c) {
         auto* t = c.As<StaticTextDefinition>();
         ASSERT_TRUE(t);
         EXPECT_EQ(t->matrix.tx, 10);
         ASSERT_EQ(t->records.size(), 1u);
         const TextRecord& r = t->records[0];
         EXPECT_EQ(r.fontId, 4);
         // This tag stores colours without alpha, so 255 is filled in.
         EXPECT_EQ(r.color, (Rgba{9, 8, 7, 255}));
         // Flags 0x8D announce a font, a colour and an x offset but no y offset; 2C 01 is 300.
         EXPECT_EQ(r.xOffset, 300);
         EXPECT_EQ(r.height, 240);
         ASSERT_EQ(r.glyphs.size(), 1u);
         EXPECT_EQ(r.glyphs[0].index, 3u);
         EXPECT_EQ(r.glyphs[0].advance, 50);
       }},
      {"lossless_bitmap", 36, Bytes({{6, 0}, {5}, {0x20, 0}, {0x10, 0}, {0x78, 0x9C}}),
       [](const Character& c) {
         auto* b = c.As<BitmapDefinition>();
         ASSERT_TRUE(b);
         // The two bytes after the dimensions are only the beginning of a zlib stream, so the
         // definition is accepted without inflating its pixels.
         EXPECT_EQ(b->format, 5);
         EXPECT_EQ(b->width, 32);
         EXPECT_EQ(b->height, 16);
       },
       2},
      {"button2_conditions", 34, Button2(8, 1, {{0x0004, {0x07, 0}}, {0x0008, {0x06, 0}}}),
       [](const Character& c) {
         auto* b = c.As<ButtonDefinition>();
         ASSERT_TRUE(b);
         ASSERT_EQ(b->records.size(), 1u);
         EXPECT_EQ(b->records[0].states, 0x0F);
         ASSERT_EQ(b->actions.size(), 2u);
         EXPECT_EQ(b->actions[0].conditions, 0x0004);
         // The last block runs to the end of the tag, so a cut inside its two bytes just makes it
         // shorter; hence the open tail of 2.
         EXPECT_EQ(b->actions[1].actions.size(), 2u);
       },
       2},
      {"shape", 2, RectShape(9, 300, 200),
       [](const Character& c) {
         auto* s = c.As<ShapeDefinition>();
         ASSERT_TRUE(s);
         EXPECT_EQ(s->bounds, (Rect{0, 300, 0, 200}));
         ASSERT_EQ(s->fills.size(), 1u);
         // The alpha of 255 is the default, since this shape version stores RGB.
         EXPECT_EQ(s->fills[0].color, (Rgba{0xFF, 0, 0, 255}));
         ASSERT_EQ(s->edges.size(), 4u);
         EXPECT_EQ(s->edges[1].x1, 300);
         EXPECT_EQ(s->edges[1].y1, 200);
         // Style indices are 1-based, so 1 means fills[0].
         EXPECT_EQ(s->edges[1].fill1, 1u);
       }},
  };
}

class Definitions : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(Definitions, KeepWhatTheTagSaysAndRefuseItCutShort) {
  const DefinitionCase& c = GetParam();
  std::string error;
  auto read = Read(c.code, c.body, error);
  ASSERT_TRUE(read) << error;
  // Ties the order of the CharacterKind values to the order of the variant's alternatives;
  // reordering one alone breaks this.
  EXPECT_EQ(read->Kind(), CharacterKind(read->definition.index()));
  c.check(*read);
  // Cut anywhere inside its fields (the bitmap's pixels are the renderer's), a definition is refused.
  for (size_t n = 0; n < c.body.size() - c.openTail; ++n) {
    // Starts with an empty body. The 9-byte bitmap with a tail of 2 is tried at lengths 0 to 6, as
    // 7 already holds all its fields.
    std::vector<uint8_t> cut(c.body.begin(), c.body.begin() + n);
    // Fresh for every cut, so a message left by an earlier one cannot satisfy the check below.
    std::string why;
    EXPECT_FALSE(Read(c.code, cut, why)) << c.name << " cut to " << n;
    EXPECT_FALSE(why.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Definitions, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Definitions, AStyleIndexBeyondItsTableIsRefused) {
  std::vector<uint8_t> body;
  Put16(body, 9);
  Append(body, RectBits(0, 10, 0, 10));
  body.insert(body.end(), {1, 0x00, 1, 2, 3, 0});  // one fill style, no line style
  BitWriter records;
  // Two bits can express 3 although the table holds one style, so the width alone does not keep an
  // index in range.
  records.Put(2, 4);     // fill bits
  records.Put(0, 4);     // line bits
  records.Put(0, 1);     // a style change
  records.Put(0x04, 5);  // that sets fill1
  records.Put(3, 2);     // to style 3 of 1
  // The records are complete, so the index is the only reason to refuse them.
  records.Put(0, 6);     // end of shape
  Append(body, records.Take());
  std::string error;
  EXPECT_FALSE(ReadDefinition(TagRecord{2, 0, body.size()}, body, 8, error));
  // The exact text tells this refusal from one for a body cut short.
  EXPECT_EQ(error, "a style index beyond its table");
}

}  // namespace
}  // namespace parlo::swf

// Device fonts natively: the Liberation fonts read with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <string>

#include "engine/render/device_glyphs.h"

namespace parlo::render {
namespace {

class FreeTypeGlyphs final : public DeviceGlyphs {
 public:
  FreeTypeGlyphs() {
    // With a null library Face returns null for each slot, so Load gives nothing instead of
    // failing.
    if (FT_Init_FreeType(&library_)) library_ = nullptr;
  }
  ~FreeTypeGlyphs() override {
    // Faces go first: closing the library destroys the faces still open in it, and their handles
    // would then dangle.
    for (FT_Face face : faces_)
      if (face) FT_Done_Face(face);
    if (library_) FT_Done_FreeType(library_);
  }

 protected:
  std::optional<Path> Load(text::DeviceFamily family, bool bold, bool italic, char16_t c) override {
    FT_Face face = Face(family, bold, italic);
    if (!face) return std::nullopt;
    FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 means that the font lacks the character. Unscaled loading gives points in font
    // units, so no pixel size has to be set on the face.
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return std::nullopt;
    struct Out {
      Path path;
      double scale;
      // Font units grow upwards and paths downwards, hence the negated y. With 2048 units per em
      // the scale is 0.5, and (400, 1000) becomes (200, -500).
      Point At(const FT_Vector* v) const { return {v->x * scale, -v->y * scale}; }
    } out{Path{}, kEm / face->units_per_EM};
    // The callbacks capture nothing, so that they convert to C function pointers, and reach `out`
    // through the user pointer. Returning 0 lets the walk go on. The zeroed shift and delta fields
    // leave coordinates unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
      auto* o = static_cast<Out*>(u);
      o->path.MoveTo(o->At(to));
      return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
      auto* o = static_cast<Out*>(u);
      o->path.LineTo(o->At(to));
      return 0;
    };
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* u) {
      auto* o = static_cast<Out*>(u);
      o->path.QuadTo(o->At(control), o->At(to));
      return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
      // TrueType outlines have no cubics; one quadratic through the controls' midpoint is enough.
      auto* o = static_cast<Out*>(u);
      Point a = o->At(c1), b = o->At(c2);
      o->path.QuadTo({(a.x + b.x) / 2, (a.y + b.y) / 2}, o->At(to));
      return 0;
    };
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &out)) return std::nullopt;
    return std::move(out.path);
  }

 private:
  FT_Face Face(text::DeviceFamily family, bool bold, bool italic) {
    // Four slots for each family, bold adding 1 and italic 2: bold italic of the family with value
    // 1 is slot 4 + 3 = 7. The family values must stay 0 to 2 and in the order of kFamilies.
    size_t slot = size_t(family) * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    // A slot is tried once; after a failure it stays null and the file is not opened again.
    if (!library_ || tried_[slot]) return faces_[slot];
    tried_[slot] = true;
    static const char* kFamilies[] = {"LiberationSerif", "LiberationSans", "LiberationMono"};
    static const char* kStyles[] = {"Regular", "Bold", "Italic", "BoldItalic"};
    std::string path = std::string(PARLO_DEVICE_FONT_DIR) + "/" + kFamilies[size_t(family)] + "-" +
                       kStyles[(bold ? 1 : 0) + (italic ? 2 : 0)] + ".ttf";
    if (FT_New_Face(library_, path.c_str(), 0, &faces_[slot])) faces_[slot] = nullptr;
    return faces_[slot];
  }

  FT_Library library_ = nullptr;
  std::array<FT_Face, 12> faces_{};
  std::array<bool, 12> tried_{};
};

}  // namespace

std::unique_ptr<DeviceGlyphs> SystemDeviceGlyphs() { return std::make_unique<FreeTypeGlyphs>(); }

}  // namespace parlo::render

/*
 * Supplies the vertical metrics and advances that layout works with, as fractions of the font
 * size, from two sources. An embedded font divides the numbers of its definition by the em square
 * and finds glyphs through a map built once in its constructor. A device font reads a fixed table
 * in units of 1/2048 em. DeviceFamilyOf turns a font name into a family, and DeviceFont turns
 * family and style into one of twelve shared faces.
 */
#include "engine/text/fonts.h"

#include <algorithm>
#include <array>

#include "engine/text/device_metrics_table.h"

namespace parlo::text {

// Version 3 fonts have coordinates 20 times finer, 20480 = 1024 * 20: an advance of 10240 is half
// an em there.
double EmSquareOf(const swf::FontDefinition& font) { return font.version >= 3 ? 20480.0 : 1024.0; }

// Without a layout the definition has no vertical metrics, so fixed ones stand in: at 20 pixels,
// 18 above the baseline and 4 below.
double EmbeddedFontMetrics::Ascent() const {
  return font_.hasLayout ? font_.ascent / EmSquareOf(font_) : 0.9;
}
double EmbeddedFontMetrics::Descent() const {
  return font_.hasLayout ? font_.descent / EmSquareOf(font_) : 0.2;
}
double EmbeddedFontMetrics::Leading() const {
  return font_.hasLayout ? font_.leading / EmSquareOf(font_) : 0;
}

// Keeps a reference to `font`, which must outlive this object. Testing before the decrement lets
// the unsigned index end at 0 and copes with a font without codes.
EmbeddedFontMetrics::EmbeddedFontMetrics(const swf::FontDefinition& font, uint16_t id)
    : font_(font), id_(id) {
  // The first glyph of a code answers, as a search from the start would find it.
  for (size_t g = font.codes.size(); g-- > 0;) glyphs_[font.codes[g]] = uint32_t(g);
}

std::optional<uint32_t> EmbeddedFontMetrics::Glyph(char16_t c) const {
  auto it = glyphs_.find(c);
  if (it == glyphs_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> EmbeddedFontMetrics::Advance(char16_t c) const {
  auto g = Glyph(c);
  if (!g) return std::nullopt;
  // The index comes from the codes, so it is checked against the advances, which can be fewer.
  if (*g < font_.advances.size()) return font_.advances[*g] / EmSquareOf(font_);
  return 0.5;  // a font without layout: an even advance
}

namespace {

class DeviceFontMetrics final : public FontMetrics {
 public:
  explicit DeviceFontMetrics(const DeviceFaceMetrics& m) : m_(m) {}
  double Ascent() const override { return m_.ascent / 2048.0; }
  double Descent() const override { return m_.descent / 2048.0; }
  double Leading() const override { return 0; }
  // The table has 95 advances for 0x20 to 0x7E, then those for 0xA0 to 0xFF: "A" (0x41) is entry
  // 33, 0xE9 is entry 95 + 73 = 168. Codes 0x7F to 0x9F also get the width of an "n".
  std::optional<double> Advance(char16_t c) const override {
    if (c >= 0x20 && c < 0x7F) return m_.advances[c - 0x20] / 2048.0;
    if (c >= 0xA0 && c <= 0xFF) return m_.advances[95 + c - 0xA0] / 2048.0;
    if (c < 0x20) return std::nullopt;
    return m_.advances[u'n' - 0x20] / 2048.0;  // outside Latin-1: the width of an "n"
  }

 private:
  const DeviceFaceMetrics& m_;
};

bool SameFold(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Whole names are compared, ignoring ASCII case only: "ARIAL" is sans, but "Arial Bold" falls
// through to serif.
DeviceFamily DeviceFamilyOf(std::u16string_view name) {
  for (auto sans :
       {u"_sans", u"Arial", u"Helvetica", u"Verdana", u"Tahoma", u"Noto Sans", u"Liberation Sans"})
    if (SameFold(name, sans)) return DeviceFamily::Sans;
  for (auto mono : {u"_typewriter", u"Courier New", u"Courier", u"Liberation Mono", u"Lucida Console"})
    if (SameFold(name, mono)) return DeviceFamily::Mono;
  return DeviceFamily::Serif;
}

const FontMetrics& DeviceFont(DeviceFamily family, bool bold, bool italic) {
  static const std::array<DeviceFontMetrics, 12> faces = [] {
    return std::array<DeviceFontMetrics, 12>{
        DeviceFontMetrics(kDeviceFaces[0]),  DeviceFontMetrics(kDeviceFaces[1]),
        DeviceFontMetrics(kDeviceFaces[2]),  DeviceFontMetrics(kDeviceFaces[3]),
        DeviceFontMetrics(kDeviceFaces[4]),  DeviceFontMetrics(kDeviceFaces[5]),
        DeviceFontMetrics(kDeviceFaces[6]),  DeviceFontMetrics(kDeviceFaces[7]),
        DeviceFontMetrics(kDeviceFaces[8]),  DeviceFontMetrics(kDeviceFaces[9]),
        DeviceFontMetrics(kDeviceFaces[10]), DeviceFontMetrics(kDeviceFaces[11])};
  }();
  // Relies on the order of DeviceFamily and of the table, four faces to a family: Mono bold italic
  // is 2 * 4 + 1 + 2 = 11. The array is static, so the reference stays valid after the call.
  return faces[size_t(family) * 4 + (bold ? 1 : 0) + (italic ? 2 : 0)];
}

}  // namespace parlo::text

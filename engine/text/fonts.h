// What laying out text needs of a font: its vertical metrics and its advances, for a size of one
// pixel. Embedded fonts answer from their DefineFont layout; device fonts from a fixed table of
// the Liberation fonts, so that a movie measures its text the same on every platform.
#pragma once
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/swf/characters.h"

namespace parlo::text {

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual double Ascent() const = 0;
  virtual double Descent() const = 0;
  virtual double Leading() const = 0;
  // Nothing when the font has no glyph for `c`.
  virtual std::optional<double> Advance(char16_t c) const = 0;
};

class EmbeddedFontMetrics final : public FontMetrics {
 public:
  EmbeddedFontMetrics(const swf::FontDefinition& font, uint16_t id);
  double Ascent() const override;
  double Descent() const override;
  double Leading() const override;
  std::optional<double> Advance(char16_t c) const override;
  // The glyph index of `c`, or nothing.
  std::optional<uint32_t> Glyph(char16_t c) const;
  const swf::FontDefinition& Definition() const { return font_; }
  uint16_t Id() const { return id_; }  // the font's character id

 private:
  const swf::FontDefinition& font_;
  uint16_t id_;
  std::unordered_map<char16_t, uint32_t> glyphs_;
};

// The units of a font definition's coordinates per em.
double EmSquareOf(const swf::FontDefinition& font);

enum class DeviceFamily { Serif, Sans, Mono };
// "_sans", "_serif" and "_typewriter", and the names of common fonts, by their kind; others serif.
DeviceFamily DeviceFamilyOf(std::u16string_view fontName);
const FontMetrics& DeviceFont(DeviceFamily family, bool bold, bool italic);

// Finds the font a format names; the layout asks it for every run.
class FontResolver {
 public:
  virtual ~FontResolver() = default;
  virtual const FontMetrics& Resolve(std::u16string_view name, bool bold, bool italic) const = 0;
};

// Device fonts only.
class DeviceFontResolver final : public FontResolver {
 public:
  const FontMetrics& Resolve(std::u16string_view name, bool bold, bool italic) const override {
    return DeviceFont(DeviceFamilyOf(name), bold, italic);
  }
};

}  // namespace parlo::text

// Outlines of the device fonts, for edit texts that do not embed theirs. Natively they come from
// the Liberation fonts of Debian's fonts-liberation2 (through FreeType), on Windows from the
// system's Times New Roman, Arial and Courier New (through GDI's glyph outlines); both have the
// metrics of the table the layout measures with.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/render/path.h"
#include "engine/text/fonts.h"

namespace parlo::render {

class DeviceGlyphs {
 public:
  // Outlines are in units of an em of kEm, the baseline at y = 0, y growing downwards.
  static constexpr double kEm = 1024;
  virtual ~DeviceGlyphs() = default;
  // The outline of `c`, or nullptr when the font has none. Kept until the object goes.
  const Path* Glyph(text::DeviceFamily family, bool bold, bool italic, char16_t c);

 protected:
  virtual std::optional<Path> Load(text::DeviceFamily family, bool bold, bool italic, char16_t c) = 0;

 private:
  std::map<std::tuple<int, bool, bool, char16_t>, std::optional<Path>> cache_;
};

// The platform's device fonts (engine/render/device_glyphs_freetype.cpp natively,
// engine/device_glyphs_win.cpp on Windows); an instance that draws nothing when they cannot be
// opened.
std::unique_ptr<DeviceGlyphs> SystemDeviceGlyphs();

}  // namespace parlo::render

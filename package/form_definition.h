// FormDefinition: one form's settings and its movies as read from the package. Members hold the
// stored values; the defaults are those of a freshly made definition (and of fields that the
// record version is too old to carry). The movie operations are in movie_protection.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "package/package_records.h"

namespace parlo {

inline constexpr std::int32_t kNewestRecordVersion = 12;

struct FormDefinition {
  std::int32_t recordVersion = kNewestRecordVersion;  // as stored; the runtime does not use it
  std::u16string name;
  bool centred = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t sizeUnit = 0;  // 0 pixels, 1 percent of the screen
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t windowMode = 0;  // 0 normal, 1 translucent, 2 shaped, 3 transparent player
  std::int32_t styleIndex = 0;  // standard, sizeablestandard, tool, sizeabletool, dialog, noborder
  bool maximizeBox = false;
  bool minimizeBox = false;
  bool systemMenu = false;
  std::int32_t initialState = 0;  // 0 normal, 1 minimized, 2 maximized
  bool scaleContent = false;
  bool keepAspect = false;
  bool visible = false;
  bool topmost = false;
  std::int32_t reservedNumber1 = 0;
  std::int32_t reservedNumber2 = 0;
  std::int32_t alpha = 0;
  std::int32_t reservedNumber3 = 0;
  std::int32_t fadeIn = 0;   // fades only when 1
  std::int32_t fadeOut = 0;  // fades only when 1
  std::u16string reservedText;
  bool escCloses = false;
  bool altF4Closes = false;
  std::vector<std::uint8_t> movie;    // movie scramble, or encrypted when movieKey is present
  PackedBytes maskBitmap;             // from record version 2
  std::int32_t backgroundColour = 0;  // 3: 0x00RRGGBB
  bool titleBarHidden = true;         // 4
  std::int32_t leftButtonMode = 0;    // 5: 0 pass, 1 swallow, 2 drag
  std::int32_t middleButtonMode = 0;
  std::int32_t rightButtonMode = 0;
  std::u16string title = u"form";                // 6
  std::int32_t positionUnit = 0;                 // 7
  std::vector<std::uint8_t> previewMovie;        // 8, movie scramble
  std::vector<std::uint8_t> configurationMovie;  // 8, movie scramble
  bool fixedMovieSize = false;                   // 9
  std::int32_t surroundColour = 0;
  std::int32_t fixedWidth = 0;  // 10
  std::int32_t fixedHeight = 0;
  std::vector<std::uint8_t> movieKey;  // 11: PEM private key with the key scramble
  std::int32_t movieVersion = 0;       // 12: used instead of the header's when movieKey is set
};

}  // namespace parlo

// The measured device fonts: for each of serif, sans and monospace in regular, bold, italic and
// bold italic (in that order), the ascent, descent and line gap and the advance of each
// character of 0x20-0x7E then 0xA0-0xFF, in units of a 2048 em square.
#pragma once
#include <cstdint>

namespace parlo::text {

struct DeviceFaceMetrics {
  uint16_t ascent, descent, lineGap;
  uint16_t advances[95 + 96];
};
extern const DeviceFaceMetrics kDeviceFaces[12];

}  // namespace parlo::text

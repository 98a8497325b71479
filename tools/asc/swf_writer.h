// Writes a SWF file: header, a few definition tags, and one DoAction per frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace asc {

struct MovieOptions {
  int version = 8;
  bool compress = false;          // "CWS" (zlib) instead of "FWS"
  int width = 550, height = 400;  // pixels
  double frameRate = 12;
  uint32_t background = 0xFFFFFF;  // RRGGBB
  bool scriptLimits = false;
  int maxRecursion = 256;
  int scriptTimeout = 15;  // seconds
  bool shape = false;      // one small filled square on the stage
};

struct MovieFrame {
  std::string label;             // FrameLabel, or empty
  std::vector<uint8_t> actions;  // DoAction body, or empty for none
};

// Throws std::runtime_error when the options cannot be written (sizes out of range, zlib failure).
std::vector<uint8_t> WriteSwf(const MovieOptions& options, const std::vector<MovieFrame>& frames);

}  // namespace asc

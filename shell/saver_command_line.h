// The screen-saver command line: which mode to run and the window it names.
#pragma once
#include <cstdint>
#include <string_view>

namespace parlo {

enum class SaverMode {
  kFullScreen,      // S
  kPreview,         // P or L, then the parent window in decimal
  kConfigure,       // C, optionally ":" and the owner window
  kConfigureAlone,  // nothing at all: the configure dialog without an owner
  kChangePassword,  // A, then a window
  kInvalid,         // anything else
};

struct SaverCommand {
  SaverMode mode = SaverMode::kInvalid;
  // The decimal handle after the letter; 0 when none is given or it does not fit 32 bits.
  std::uint32_t window = 0;
};

// Blanks, "-" and "/" are skipped; the first other character decides, in either letter case.
SaverCommand ParseSaverCommandLine(std::u16string_view args);

}  // namespace parlo

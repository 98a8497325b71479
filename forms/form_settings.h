// What a form takes from its form definition when its movie is loaded, as pure computations:
// position and size, the flags word, the fade switches and the scale mode text.
#pragma once
#include <cstdint>
#include <string_view>

#include "package/form_definition.h"

namespace parlo {

struct FormPlacement {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// Centring uses the stored width and height whatever their unit; percent values are scaled by the
// single-precision 0.01 and truncated toward zero (50 percent of 1024 is 511); other units give 0.
FormPlacement PlaceForm(const FormDefinition& definition, std::int32_t screenWidth,
                        std::int32_t screenHeight);

// The style flag of a style index 0-5; none for any other index.
std::uint32_t StyleFlagOfIndex(std::int32_t styleIndex);

struct FormOptions {
  std::uint32_t flags = 0;
  bool transparentPlayer = false;
  bool fadeIn = false;
  bool fadeOut = false;
};

// Flags, window mode and fades of a definition. Fades need a translucent host or a transparent
// player: on any other form both are cleared.
FormOptions FormOptionsOf(const FormDefinition& definition);

// "ShowAll" for Scale with KeepAspect, "ExactFit" for Scale alone, else "NoScale".
std::u16string_view ScaleModeText(std::uint32_t flags);

// The stored colour with its first and third bytes exchanged (0x00BBGGRR <-> 0x00RRGGBB).
std::int32_t SwapRedAndBlue(std::int32_t colour);

}  // namespace parlo

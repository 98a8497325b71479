// Mouse and keyboard input on the stage. The host gives the kind, the window position and the
// view size; the player adds the position on the stage in twips.
#pragma once
#include <cstdint>

namespace parlo::stage {

struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Character };
  Kind kind = Kind::MouseMove;
  int32_t x = 0, y = 0;                   // window pixels
  int32_t viewWidth = 0, viewHeight = 0;  // the window's client size
  double stageX = 0, stageY = 0;          // twips, filled in by the player
  int32_t button = 0;                     // 0 left, 1 right, 2 middle
  uint32_t key = 0;                       // virtual key code, or the UTF-16 unit for Character
};

}  // namespace parlo::stage

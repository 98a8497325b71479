// The exit-on-input rules of screen-saver runs, as the player window procedure applies them: which
// input over a player is passed on to the screen-saver window, and as what. Header-only, so the
// form procedures beside this area use it without linking it.
#pragma once
#include <cstdint>

namespace parlo::exit_on_input {

enum class Forward {
  kNothing,
  // A mouse move with zero parameters: the screen-saver library judges it by the real cursor.
  kMouseMove,
  // A key press: passed on as the key-down message itself, which ends the run whether or not the
  // cursor moved (a key press with the flag set means "end").
  kKeyPress,
};

struct Point {
  std::int32_t x = 0, y = 0;
};

// The per-form state the rules read; the form keeps it.
struct FormState {
  bool keyPressExits = false;
  bool mouseMoveExits = true;
  Point reference;  // (0, 0) until the first move over the player
};

// Nothing leaves a form unless the project is a screen saver (application type 1).
inline constexpr std::int32_t kScreenSaverType = 1;

inline Forward OnKeyDown(std::int32_t applicationType, const FormState& state) {
  return applicationType == kScreenSaverType && state.keyPressExits ? Forward::kKeyPress : Forward::kNothing;
}

// The first move only takes the reference point; later ones count when both coordinates differ.
inline Forward OnMouseMove(std::int32_t applicationType, FormState& state, Point cursor) {
  if (applicationType != kScreenSaverType || !state.mouseMoveExits) return Forward::kNothing;
  if (state.reference.x == 0 && state.reference.y == 0) {
    state.reference = cursor;
    return Forward::kNothing;
  }
  return cursor.x != state.reference.x && cursor.y != state.reference.y ? Forward::kMouseMove
                                                                        : Forward::kNothing;
}

// Only in left-button mode 0 (clicks pass to the movie); the other modes never forward a click.
inline Forward OnLeftButtonDown(std::int32_t applicationType, const FormState& state,
                                std::int32_t leftButtonMode) {
  return applicationType == kScreenSaverType && state.mouseMoveExits && leftButtonMode == 0
             ? Forward::kMouseMove
             : Forward::kNothing;
}

}  // namespace parlo::exit_on_input

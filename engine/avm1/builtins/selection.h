// Selection's focus, for the script engine and the keyboard.
#pragma once
#include "engine/avm1/machine.h"

namespace parlo::avm1 {

// Moves the focus to `next` (nullptr for none), telling the old and the new holder and
// Selection's listeners.
void SetFocusTo(Machine& m, stage::DisplayObject* next);

}  // namespace parlo::avm1

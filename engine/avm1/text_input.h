// Typing into the focused input field: a click on a field gives it the focus, characters go in
// at the caret (through restrict and maxChars), Backspace, Delete, the arrows, Home and End
// edit and move it, and every change tells the field's listeners (onChanged).
#pragma once
#include "engine/avm1/machine.h"
#include "engine/stage/input_event.h"

namespace parlo::avm1 {

// True when the event changed a field or the focus.
bool TextInput(Machine& m, const stage::InputEvent& event);

}  // namespace parlo::avm1

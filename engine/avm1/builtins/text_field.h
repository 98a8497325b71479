// TextField: edit texts as script objects. Their properties are getters and setters on
// TextField.prototype over the field model; each instance is its own first listener.
#pragma once
#include "engine/avm1/machine.h"

namespace parlo::avm1 {

// Gives a new script object of an edit text what every field has (listeners).
void InitTextFieldObject(Machine& m, Object* o);
// After the text of a field changed: refits it to its text and writes its variable.
void TextFieldChanged(Machine& m, stage::EditText& e);
// MovieClip.createTextField(name, depth, x, y, width, height).
Value CreateTextField(NativeCall& c);
// Bound fields take the values of their variables (once a frame, and before scripts read them);
// a script's throw ends it.
void SyncBoundFields(Machine& m);

}  // namespace parlo::avm1

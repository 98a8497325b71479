// TextFormat: script objects that carry a text::TextFormat; a field's getTextFormat makes them,
// setTextFormat reads them.
#pragma once
#include "engine/avm1/machine.h"
#include "engine/text/format.h"

namespace parlo::avm1 {

// A new TextFormat object with the fields `f` sets and null for the others.
Object* MakeTextFormat(Machine& m, const text::TextFormat& f);
// The fields of a TextFormat object (or any object) that are neither undefined nor null.
text::TextFormat ReadTextFormat(Machine& m, Object* o);

}  // namespace parlo::avm1

// Script values and ExternalInterface values, one into the other, as the control marshals the
// arguments and answers of calls in both directions.
#pragma once
#include "engine/avm1/machine.h"
#include "player/external_value.h"

namespace parlo::player {

// Arrays by their elements, other objects by their enumerable properties in for..in order;
// functions and clips, which have no text form, become null, and so does anything nested deeper
// than kMaxExternalDepth (a structure that contains itself).
ExternalValue ToExternalValue(avm1::Machine& m, const avm1::Value& v);
// New script objects and arrays on m's heap for objects and arrays.
avm1::Value FromExternalValue(avm1::Machine& m, const ExternalValue& v);

inline constexpr int kMaxExternalDepth = 64;

}  // namespace parlo::player

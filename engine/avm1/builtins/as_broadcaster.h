// AsBroadcaster: listeners on any object. Built-ins whose events reach listeners (Key, Mouse,
// Stage, Selection, MovieClipLoader, System.IME) initialise themselves through it and send
// their events with BroadcastMessage.
#pragma once
#include <span>
#include <string_view>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

// Gives `o` AsBroadcaster's addListener, removeListener and broadcastMessage and an empty
// _listeners, hidden from for..in as the original's are.
void InitializeBroadcaster(Machine& m, Object* o);
// Calls the method `name` of each of `o`'s listeners; false when `o` has no listener list.
bool BroadcastMessage(Machine& m, Object* o, std::u16string_view name, std::span<const Value> args);
// A new global object of that name with a listener list (Key, Mouse, Stage).
Object* DefineBroadcasterObject(Machine& m, const char16_t* name);

}  // namespace parlo::avm1

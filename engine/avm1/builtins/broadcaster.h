// Listeners the way AsBroadcaster gives them to an object: a _listeners array and the methods
// addListener, removeListener and broadcastMessage, none of them enumerable.
#pragma once
#include <span>
#include <string_view>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

void MakeBroadcaster(Machine& m, Object* o);
// Calls the method `event` of every listener of `o` that has one, in the order they were added.
void Broadcast(Machine& m, Object* o, std::u16string_view event, std::span<const Value> args);

}  // namespace parlo::avm1

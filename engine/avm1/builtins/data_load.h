// The loading methods XML and LoadVars share: a request goes out through the machine's data
// loads, the answer comes back to the object's onData.
#pragma once
#include <string>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

Value LoadMethod(NativeCall& c);         // load(url)
Value SendAndLoadMethod(NativeCall& c);  // sendAndLoad(url, target)
Value SendMethod(NativeCall& c);         // send(url): false, there is nowhere to send to
Value AddRequestHeaderMethod(NativeCall& c);
Value GetBytesLoadedMethod(NativeCall& c);
Value GetBytesTotalMethod(NativeCall& c);
// What the default onData does with the text (undefined when the load failed): `read` takes it
// into the object, then `loaded` is set and onLoad gets whether the load succeeded.
Value ReceiveData(NativeCall& c, void (*read)(Machine&, Object*, const std::u16string&));

}  // namespace parlo::avm1

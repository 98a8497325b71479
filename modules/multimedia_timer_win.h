// The Timer module's timers on the system's multimedia timers.
#pragma once
#include "modules/timer_module.h"

namespace parlo {

// Ticks expire on the multimedia-timer thread, which hands each one to the window thread and waits
// there: so a stop, made on the window thread, is never followed by a tick raised from an expiry
// already under way. Must be made on the window thread (the thread of the bridge's calls).
TimerFactory MakeMultimediaTimerFactory(const CommandBridge& bridge);

}  // namespace parlo

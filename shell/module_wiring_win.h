// The built-in modules wired to this process: the application object as the modules see it, the
// system services and the multimedia timers. Registered once per start.
#pragma once
#include "shell/application_host_win.h"

namespace parlo {

// Registers Application, Library, Screensaver (screen savers only) and Timer with the bridge; false
// when a module cannot be initialised. The modules are made on first use, on the window thread.
bool RegisterBuiltInModules(ApplicationHost& host);

}  // namespace parlo

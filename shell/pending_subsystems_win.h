// Operations of subsystems that are not built yet, called by the application object at their
// places. Each one says what it does until its subsystem replaces it;
// the callers already follow the order and the failure rules that the real operations will need.
#pragma once
#include <string>

#include "modules/module_services.h"

namespace parlo::pending {

// The application's minimise and restore steps. No tray yet: the flag is kept, "minimize" minimises
// the bridge's form of that id (nothing goes to a tray), "restore" restores every registered form;
// the forms raise their own events.
TrayOperations& Tray();
// Tray icon at start. No tray yet: nothing is shown.
void ShowTrayIcon();

}  // namespace parlo::pending

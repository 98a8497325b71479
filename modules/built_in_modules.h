// The built-in modules of the process and their registration at start.
#pragma once
#include <cstdint>
#include <vector>

#include "bridge/command_bridge.h"
#include "modules/application_module.h"
#include "modules/kiosk_module.h"
#include "modules/library_module.h"
#include "modules/module_services.h"
#include "modules/screensaver_module.h"
#include "modules/timer_module.h"

namespace parlo {

// The five built-in modules, made together with what they need; one set per process.
class BuiltInModules {
 public:
  BuiltInModules(ModuleApplication& application, TrayOperations& tray, SystemAccess& system,
                 CommandBridge& bridge, TimerFactory timers, KioskHost& kiosk)
      : application_(application, tray, system, bridge),
        kiosk_(kiosk),
        library_(application, system),
        timer_(std::move(timers)) {}

  // In registration order, the modules an application type has: Application, Kiosk for kiosks
  // (type 2) only, Library, Screensaver for screen savers (type 1) only, Timer.
  std::vector<RuntimeModule*> ForApplicationType(std::int32_t type);

  ApplicationModule& application() { return application_; }
  KioskModule& kiosk() { return kiosk_; }
  LibraryModule& library() { return library_; }
  ScreensaverModule& screensaver() { return screensaver_; }
  TimerModule& timer() { return timer_; }

 private:
  ApplicationModule application_;
  KioskModule kiosk_;
  LibraryModule library_;
  ScreensaverModule screensaver_;
  TimerModule timer_;
};

// Initialises each module and registers it under its name, in order; false at the first module
// whose Initialise fails (the start then ends).
bool RegisterModules(CommandBridge& bridge, const std::vector<RuntimeModule*>& modules);

}  // namespace parlo

// The Application module on the real Windows system, its application and tray faked, called from
// a form named "main".
#pragma once

#include "modules/application_module.h"
#include "modules/system_access_win.h"
#include "modules/tests/module_fakes.h"

namespace parlo::testing {

struct ApplicationRig {
  std::u16string Call(std::u16string_view method, const ArgumentList& args) {
    return Invoke(module, method, args, main);
  }

  Log log;
  LoggingForm main{log, 0, u"main"};
  FakeApplication app{log};
  FakeTray tray{log};
  WindowsSystemAccess system;
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  ApplicationModule module{app, tray, system, bridge};
};

}  // namespace parlo::testing

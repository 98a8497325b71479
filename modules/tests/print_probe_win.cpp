// Calls "printVar" with three lines through the Application module on this prefix's default
// printer, silently, in a document titled "Parlo Print Check", for the printing e2e test.
#include <cstdio>

#include "modules/application_module.h"
#include "modules/system_access_win.h"
#include "modules/tests/module_fakes.h"

int main() {
  using namespace parlo;
  using namespace parlo::testing;
  Log log;
  LoggingForm main{log, 0, u"main"};
  FakeApplication app{log};
  app.title = u"Parlo Print Check";
  FakeTray tray{log};
  WindowsSystemAccess system;
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  ApplicationModule module{app, tray, system, bridge};
  if (!module.Initialise()) return 1;
  Invoke(module, u"printVar", {u"one\rtwo\rthree", u"false"}, main);
  std::printf("probe: printed\n");
  return 0;
}

// Calls "printVar" with three lines through the Application module on this prefix's default
// printer, silently, in a document titled "Parlo Print Check", for the printing e2e test.
#include <cstdio>

#include "modules/tests/application_rig_win.h"

int main() {
  parlo::testing::ApplicationRig rig;
  rig.app.title = u"Parlo Print Check";
  if (!rig.module.Initialise()) return 1;
  rig.Call(u"printVar", {u"one\rtwo\rthree", u"false"});
  std::printf("probe: printed\n");
  return 0;
}

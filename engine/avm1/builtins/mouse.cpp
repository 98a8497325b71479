// Mouse: the cursor's visibility and the mouse's listeners.
#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// Both answer whether the cursor was shown before.
Value Show(NativeCall& c) {
  bool wasShown = !c.machine.GetInput().cursorHidden;
  c.machine.GetInput().cursorHidden = false;
  return Value(wasShown ? 1.0 : 0.0);
}
Value Hide(NativeCall& c) {
  bool wasShown = !c.machine.GetInput().cursorHidden;
  c.machine.GetInput().cursorHidden = true;
  return Value(wasShown ? 1.0 : 0.0);
}

const BuiltinMethod kStatics[] = {{u"show", Show}, {u"hide", Hide}};

}  // namespace

void InstallMouse(Machine& m) { DefineMethods(m, DefineBroadcasterObject(m, u"Mouse"), kStatics); }

}  // namespace parlo::avm1

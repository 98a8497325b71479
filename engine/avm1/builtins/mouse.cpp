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

void InstallMouse(Machine& m) {
  Object* mouse = m.NewObject();
  DefineMethods(m, mouse, kStatics);
  InitializeBroadcaster(m, mouse);
  m.global->Put(u"Mouse", Value(mouse), property_flags::DontEnum);
}

}  // namespace parlo::avm1

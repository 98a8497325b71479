// Button: the prototype of button instances; their properties (_x to _ymouse) and on-handlers
// (onPress to onDragOut) are the display object's, as a clip's are.
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/movie_clip.h"

namespace parlo::avm1 {

namespace {

const BuiltinMethod kPrototype[] = {{u"getDepth", InstanceDepth}};

}  // namespace

void InstallButton(Machine& m) {
  m.buttonProto = m.NewObject();
  DefineMethods(m, m.buttonProto, kPrototype);
  PutMouseDefaults(m.buttonProto);
  DefineClass(m, u"Button", nullptr, nullptr, m.buttonProto);
}

}  // namespace parlo::avm1

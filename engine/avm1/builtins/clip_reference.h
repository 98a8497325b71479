// A clip named by built-ins that outlive it (Sound, Color): the clip while it keeps its target
// path, otherwise whatever clip has that path now, as the original's clip references do.
#pragma once
#include <string>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

struct ClipReference {
  Object* clip = nullptr;  // the clip it was made for, if any; traced by the holder
  std::u16string path;     // "_level0.a.b"

  // From a clip, or from a target path relative to the running timeline.
  static ClipReference From(Machine& m, const Value& target);
  stage::DisplayObject* Resolve(Machine& m) const;
};

// The clip the dotted target path "_levelN.a.b" leads to, or nullptr.
stage::DisplayObject* FindClipByPath(Machine& m, std::u16string_view path);

}  // namespace parlo::avm1

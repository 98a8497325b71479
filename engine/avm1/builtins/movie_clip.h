// MovieClip: the clip properties (_x to _ymouse) read and written on the display object, the
// clip methods, and the timeline helpers the interpreter's actions share with them.
#pragma once
#include <string_view>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

// Clips, buttons, edit texts and videos are seen by scripts; shapes and static texts are not.
bool IsScriptVisible(const stage::DisplayObject& d);
// The name of GetProperty's numbered property, or nullptr.
const char16_t* ClipPropertyName(int index);
bool GetClipProperty(Machine& m, stage::DisplayObject& d, std::u16string_view name, Value& out);
bool SetClipProperty(Machine& m, stage::DisplayObject& d, std::u16string_view name, const Value& v);
// Members a clip answers besides its own properties: children by name, then its properties.
bool GetClipMember(Machine& m, stage::DisplayObject& d, std::u16string_view name, Value& out);
bool SetClipMember(Machine& m, stage::DisplayObject& d, std::u16string_view name, const Value& v);
// The root clip of the level `d` is in, as a value.
Value ResolveRoot(Machine& m, stage::DisplayObject* d);
// Goes to the 1-based `frame` (at least 1) of the clip, the last one when it has fewer.
void GotoNumber(stage::Stage& stage, stage::MovieClip& clip, double frame);
void DuplicateClip(Machine& m, stage::MovieClip& clip, std::u16string name, int32_t depth);
void RemoveClip(Machine& m, stage::MovieClip& clip);
// The Call action: runs a frame's actions of the target clip now.
void CallFrame(Machine& m, Activation& a, const Value& frame);

}  // namespace parlo::avm1

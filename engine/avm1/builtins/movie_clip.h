// MovieClip: the clip properties (_x to _ymouse) read and written on the display object, the
// clip methods, and the timeline helpers the interpreter's actions share with them.
#pragma once
#include <optional>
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
// Goes to the 1-based `frame` of the clip, the last one when it has fewer; nowhere below 1.
void GotoNumber(stage::Stage& stage, stage::MovieClip& clip, double frame);
// Scripts' depths are the stage's less this; the stage's depths scripts may place at run from 0
// up to the bound.
inline constexpr int32_t kDepthOffset = 16384, kMaxScriptDepth = 2130706428;
// The deepest of a script's depths whose instance removeMovieClip takes away.
inline constexpr int32_t kMaxRemovableDepth = 2130690031;
// The stage's depth for a script's placing at `depth` (offset included), or nothing outside the range.
std::optional<int32_t> ScriptDepth(double depth);
// Places an instance of the character at the stage's `depth` (what was there goes), with the
// properties of `init` when it is an object, and constructs it at once as the script's clip.
stage::MovieClip* PlaceClip(Machine& m, stage::Container& parent, uint16_t characterId, int32_t depth,
                            std::u16string name, const Value& init);
// The same for a copy of `object` (a clip or an edit text) beside it: its transform, colour and a
// clip's actions.
stage::DisplayObject* DuplicateClip(Machine& m, stage::DisplayObject& object, std::u16string name,
                                    int32_t depth, const Value& init);
void RemoveClip(Machine& m, stage::DisplayObject& object);
// GetURL's loads: a movie into a level ("_levelN") or, with `spriteTarget`, into the clip the
// target path names; an empty URL unloads a level. Browser windows and variable loads are not
// the player's to do.
void LoadByUrl(Machine& m, Activation& a, std::u16string url, std::u16string_view target, bool spriteTarget,
               bool loadVariables);
// Loads the movie at `url` into the clip (a level's root: into its level) after the frame's
// actions; an empty URL unloads a level, and empties another clip at once.
void LoadIntoClip(Machine& m, stage::MovieClip& clip, std::u16string url, Object* listener = nullptr);
// Clips and buttons take the mouse and show the hand over them unless a script says otherwise.
void PutMouseDefaults(Object* prototype);
// getDepth of clips and buttons: the instance's depth as scripts count depths.
Value InstanceDepth(NativeCall& c);
// The level "_levelN" names (N's digits, none being 0), or nothing for another name.
std::optional<int> LevelNumber(std::u16string_view name);
// The Call action: runs a frame's actions of the target clip now.
void CallFrame(Machine& m, Activation& a, const Value& frame);

}  // namespace parlo::avm1

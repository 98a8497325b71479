// Stage: the first level's movie size, the scale mode, alignment and menu switch scripts set,
// and a listener list (no resize reaches it yet: the host reports none).
#include <cmath>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

double Size(NativeCall& c, bool width) {
  const stage::MovieClip* root = c.machine.GetStage().Level(0);
  if (!root) return 0;
  const swf::FrameRect& r = root->Movie().frameRect;
  return std::round((width ? r.xMax - r.xMin : r.yMax - r.yMin) / 20.0);
}
Value Width(NativeCall& c) { return Value(Size(c, true)); }
Value Height(NativeCall& c) { return Value(Size(c, false)); }
Value GetScaleMode(NativeCall& c) { return Value(c.machine.Settings().scaleMode); }
Value SetScaleMode(NativeCall& c) {
  // Only the four modes the player knows, in any case, are taken.
  std::u16string mode = c.machine.Str(c.Arg(0));
  for (const char16_t* known : {u"showAll", u"noBorder", u"exactFit", u"noScale"})
    if (SameName(mode, known, false)) c.machine.Settings().scaleMode = known;
  return Value();
}
Value GetAlign(NativeCall& c) { return Value(c.machine.Settings().align); }
Value SetAlign(NativeCall& c) {
  // The letters T, B, L and R in any case and order, kept in the order the player writes them.
  std::u16string text = c.machine.Str(c.Arg(0)), align;
  for (char16_t letter : {u'L', u'T', u'R', u'B'})
    if (text.find(letter) != std::u16string::npos || text.find(char16_t(letter + 32)) != std::u16string::npos)
      align += letter;
  c.machine.Settings().align = align;
  return Value();
}
Value GetShowMenu(NativeCall& c) { return Value(c.machine.Settings().showMenu); }
Value SetShowMenu(NativeCall& c) {
  c.machine.Settings().showMenu = c.machine.Bool(c.Arg(0));
  return Value();
}

const BuiltinProperty kProperties[] = {
    {u"width", Width, nullptr},
    {u"height", Height, nullptr},
    {u"scaleMode", GetScaleMode, SetScaleMode},
    {u"align", GetAlign, SetAlign},
    {u"showMenu", GetShowMenu, SetShowMenu},
};

}  // namespace

void InstallStage(Machine& m) { DefineProperties(m, DefineBroadcasterObject(m, u"Stage"), kProperties); }

}  // namespace parlo::avm1

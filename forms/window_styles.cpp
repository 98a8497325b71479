/*
 * Computes window style bits without calling the window system or keeping state. HostStyles builds
 * a new form's bits from nothing, each step adding to or replacing the earlier ones, while
 * ApplyStyleName and WithTitleBar edit bits a window already has and keep those they do not name.
 */
#include "forms/window_styles.h"

#include "forms/form_flags.h"

namespace parlo::window_styles {

Styles HostStyles(std::uint32_t flags, bool titleBarHidden) {
  std::uint32_t frame = 0x02C00000;  // caption frame, clip children
  if (flags & FormFlags::MinimizeBox) frame |= kMinimizeBox;
  if (flags & FormFlags::MaximizeBox) frame |= kMaximizeBox;
  if (flags & FormFlags::SystemMenu) frame |= kSystemMenu;
  if (titleBarHidden) frame = 0x82880000;  // popup, clip children, border, system menu

  Styles s{frame, 0};
  // The first matching flag wins. Dialog and no-border replace the frame, dropping its minimise
  // and maximise boxes; the sizeable and tool styles build on it.
  if (flags & FormFlags::StyleSizeableStandard) {
    s.style = frame | kThickFrame;
  } else if (flags & FormFlags::StyleTool) {
    s.exStyle = kExToolWindow;
  } else if (flags & FormFlags::StyleSizeableTool) {
    s = {frame | kThickFrame, kExToolWindow};
  } else if (flags & FormFlags::StyleDialog) {
    s.style = titleBarHidden ? 0x82400000 : 0x02C80000;
  } else if (flags & FormFlags::StyleNoBorder) {
    s.style = 0x82080000;
  }

  if (flags & FormFlags::Translucent) s.exStyle |= kExLayered;
  // Replaces the whole style, so it must come before the start state and visibility bits, which it
  // would otherwise erase.
  if (flags & FormFlags::Shaped) s.style = 0x82080000;
  if (flags & FormFlags::StartMinimized)
    s.style |= kMinimize;
  else if (flags & FormFlags::StartMaximized)
    s.style |= kMaximize;
  if (flags & FormFlags::Visible) s.style |= kVisible;
  return s;
}

bool ApplyStyleName(std::u16string_view name, Styles& s) {
  struct Row {
    std::u16string_view name;
    bool tool, thick, dialogFrame, border;
  };
  static constexpr Row kRows[] = {
      {u"standard", false, false, false, true}, {u"sizeablestandard", false, true, false, true},
      {u"tool", true, false, false, true},      {u"sizeabletool", true, true, false, true},
      {u"dialog", false, false, true, true},    {u"noborder", false, false, false, false},
  };
  for (const Row& r : kRows) {
    if (r.name != name) continue;
    s.exStyle = r.tool ? s.exStyle | kExToolWindow : s.exStyle & ~kExToolWindow;
    s.style = r.thick ? s.style | kThickFrame : s.style & ~kThickFrame;
    // Other rows leave this bit alone: "standard" applied to 0x02C00000 gives 0x02C00000 again,
    // with the caption intact.
    if (r.dialogFrame) s.style |= kDialogFrame;
    s.style = r.border ? s.style | kBorder : s.style & ~kBorder;
    return true;
  }
  return false;
}

std::uint32_t WithTitleBar(std::uint32_t style, std::u16string_view hidden) {
  return hidden == u"false" ? style | kCaption : style & ~kCaption;
}

}  // namespace parlo::window_styles

/*
 * Turns a stored form definition into the values a window is built from, without touching any
 * window. Placement resolves centring, pixel and percent units against the screen size. The
 * options gather switches into one flags word, which ScaleModeText later reads back for the scale
 * text, and derive the fades from the window mode.
 */
#include "forms/form_settings.h"

#include "forms/form_flags.h"

namespace parlo {
namespace {

// The factor is the single-precision 0.01 (a little below 0.01), multiplied at double precision:
// 1024 * 0.01f * 50 lands just below 512.
std::int32_t Percent(std::int32_t screen, std::int32_t value) {
  const double factor = static_cast<double>(0.01f);
  return static_cast<std::int32_t>(static_cast<double>(screen) * factor * static_cast<double>(value));
}

}  // namespace

FormPlacement PlaceForm(const FormDefinition& d, std::int32_t screenWidth, std::int32_t screenHeight) {
  FormPlacement p;
  if (d.centred) {
    // Each half is truncated by itself: a width of 301 on a 1024 screen gives 512 - 150 = 362. A
    // form larger than the screen gets a negative corner.
    p.x = screenWidth / 2 - d.width / 2;
    p.y = screenHeight / 2 - d.height / 2;
  } else if (d.positionUnit == 1) {
    p.x = Percent(screenWidth, d.x);
    p.y = Percent(screenHeight, d.y);
  } else if (d.positionUnit == 0) {
    p.x = d.x;
    p.y = d.y;
  }
  if (d.sizeUnit == 0) {
    p.width = d.width;
    p.height = d.height;
  } else if (d.sizeUnit == 1) {
    p.width = Percent(screenWidth, d.width);
    p.height = Percent(screenHeight, d.height);
  }
  return p;
}

std::uint32_t StyleFlagOfIndex(std::int32_t styleIndex) {
  // The order of this table is the meaning of the stored index, so entries cannot be rearranged,
  // and the bound of 6 below must match its length.
  constexpr std::uint32_t kStyles[] = {FormFlags::StyleStandard, FormFlags::StyleSizeableStandard,
                                       FormFlags::StyleTool,     FormFlags::StyleSizeableTool,
                                       FormFlags::StyleDialog,   FormFlags::StyleNoBorder};
  return styleIndex >= 0 && styleIndex < 6 ? kStyles[styleIndex] : 0;
}

FormOptions FormOptionsOf(const FormDefinition& d) {
  FormOptions o;
  std::uint32_t& f = o.flags;
  if (d.maximizeBox) f |= FormFlags::MaximizeBox;
  if (d.minimizeBox) f |= FormFlags::MinimizeBox;
  if (d.systemMenu) f |= FormFlags::SystemMenu;
  f |= StyleFlagOfIndex(d.styleIndex);
  if (d.initialState == 1) f |= FormFlags::StartMinimized;
  if (d.initialState == 2) f |= FormFlags::StartMaximized;
  if (d.visible) f |= FormFlags::Visible;
  if (d.topmost) f |= FormFlags::Topmost;
  if (d.scaleContent) f |= FormFlags::Scale;
  if (d.keepAspect) f |= FormFlags::KeepAspect;
  if (d.fixedMovieSize) f |= FormFlags::FixedMovieSize;
  if (d.windowMode == 1) f |= FormFlags::Translucent;
  if (d.windowMode == 2) f |= FormFlags::Shaped;
  o.transparentPlayer = d.windowMode == 3;
  // Depends on the Translucent flag and transparentPlayer, so both must be set before it. A shaped
  // window, mode 2, gets no fades even when the definition asks for them.
  const bool canFade = (f & FormFlags::Translucent) || o.transparentPlayer;
  o.fadeIn = canFade && d.fadeIn == 1;
  o.fadeOut = canFade && d.fadeOut == 1;
  return o;
}

std::u16string_view ScaleModeText(std::uint32_t flags) {
  if (!(flags & FormFlags::Scale)) return u"NoScale";
  return (flags & FormFlags::KeepAspect) ? u"ShowAll" : u"ExactFit";
}

std::int32_t SwapRedAndBlue(std::int32_t colour) {
  const std::uint32_t c = static_cast<std::uint32_t>(colour);
  // 0x00112233 becomes 0x00332211; the second and fourth bytes keep their places, and a second
  // call restores the value. The work is done unsigned so that the right shift brings in no sign
  // bits.
  return static_cast<std::int32_t>((c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

}  // namespace parlo

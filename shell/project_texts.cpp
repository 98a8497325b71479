/*
 * Turns the package's encrypted values into plain text, singly or joined as FlashVars, and fills
 * in form definitions for forms made at run time. Values are decrypted only when asked for; the
 * maps keep the encrypted form.
 */
#include "shell/project_texts.h"

#include <array>

#include "package/value_cipher.h"

namespace parlo {

std::u16string ProtectedText(const ProjectPackage::ValueMap& values, std::u16string_view name) {
  auto it = values.find(std::u16string(name));
  return it == values.end() ? std::u16string(kNotFoundText) : DecryptValue(it->second);
}

std::u16string JoinFlashVars(const ProjectPackage::ValueMap& values) {
  std::u16string text;
  bool first = true;
  ValueCipherKey key;
  for (const auto& [name, value] : values) {
    // The separator goes before every pair but the first, so a=1 and b=2 give "a=1&b=2" with no
    // trailing "&".
    if (!first) text += u'&';
    first = false;
    text += name;
    text += u'=';
    text += DecryptValue(value, key);
  }
  return text;
}

FormDefinition RuntimeFormDefinition(std::u16string_view name, std::int32_t x, std::int32_t y,
                                     std::int32_t width, std::int32_t height, std::u16string_view style) {
  static constexpr std::array<std::u16string_view, 6> kStyles = {
      u"standard", u"sizeablestandard", u"tool", u"sizeabletool", u"dialog", u"noborder"};
  FormDefinition d;
  d.name = std::u16string(name);
  d.centred = false;
  d.x = x;
  d.y = y;
  d.sizeUnit = 0;
  d.width = width;
  d.height = height;
  d.positionUnit = 0;
  d.windowMode = 0;
  d.styleIndex = 0;
  // The position in kStyles is the style index, so "tool" gives 2 and "noborder" 5; reordering the
  // array would change the styles. The comparison is case-sensitive, and an unknown name keeps the
  // 0 set above.
  for (size_t i = 0; i < kStyles.size(); ++i)
    if (style == kStyles[i]) d.styleIndex = static_cast<std::int32_t>(i);
  // Not in kStyles, so "transparent" keeps style index 0 and changes only the window mode.
  if (style == u"transparent") d.windowMode = 3;
  d.maximizeBox = d.minimizeBox = d.systemMenu = true;
  d.initialState = 0;
  d.scaleContent = true;
  d.keepAspect = false;
  d.visible = true;
  d.topmost = false;
  d.alpha = 255;
  d.fadeIn = d.fadeOut = 0;
  d.escCloses = false;
  d.altF4Closes = true;
  d.titleBarHidden = false;
  return d;
}

}  // namespace parlo

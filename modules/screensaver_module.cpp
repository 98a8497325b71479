#include "modules/screensaver_module.h"

namespace parlo {

bool ScreensaverModule::Initialise() {
  // Only exactly "true" turns a flag on; without an argument the flag stays as it is.
  Add(u"mouseMoveExits", [](FormInterface& form, const ArgumentList& a) {
    if (!a.empty()) form.SetMouseMoveExits(a[0] == u"true");
    return std::u16string();
  });
  Add(u"keyPressExits", [](FormInterface& form, const ArgumentList& a) {
    if (!a.empty()) form.SetKeyPressExits(a[0] == u"true");
    return std::u16string();
  });
  return true;
}

}  // namespace parlo

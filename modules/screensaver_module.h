// "qov.Application.Screensaver": whether key presses and mouse moves over a form end the run.
#pragma once
#include "modules/built_in_method.h"

namespace parlo {

inline constexpr char16_t kScreensaverModuleName[] = u"qov.Application.Screensaver";

class ScreensaverModule final : public BuiltInModule {
 public:
  ScreensaverModule() : BuiltInModule(kScreensaverModuleName) {}
  ~ScreensaverModule() { Destroy(); }
  bool Initialise() override;
};

}  // namespace parlo

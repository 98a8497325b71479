// "qov.Application": the application as a whole and its main form, as the movie controls them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_bridge.h"
#include "modules/built_in_method.h"
#include "modules/module_services.h"

namespace parlo {

inline constexpr char16_t kApplicationModuleName[] = u"qov.Application";

class ApplicationModule final : public BuiltInModule {
 public:
  // The forms of getFormNames are the bridge's registered ones.
  ApplicationModule(ModuleApplication& application, TrayOperations& tray, SystemAccess& system,
                    const CommandBridge& bridge)
      : BuiltInModule(kApplicationModuleName),
        app_(application),
        tray_(tray),
        system_(system),
        bridge_(bridge) {}
  ~ApplicationModule() { Destroy(); }

  bool Initialise() override;
  bool fullScreen() const { return fullScreen_; }

 private:
  std::u16string Exit(FormInterface& form, const ArgumentList& args);
  std::u16string SwitchFullScreen(std::u16string_view flag);
  std::u16string FormNames();

  ModuleApplication& app_;
  TrayOperations& tray_;
  SystemAccess& system_;
  const CommandBridge& bridge_;
  bool fullScreen_ = false;
  std::uint32_t savedStyle_ = 0;
};

// The answers of the texts the movie reads back, apart so that they can be checked alone.
namespace application_answers {
// Argument `index` of the split command line in quotes; two quotes for 0 and out of range.
std::u16string CommandLineArgument(const std::vector<std::u16string>& arguments, std::int32_t index);
// A stored text as the movie reads it: quoted, or "qov_notfound" in quotes.
std::u16string StoredText(const std::u16string& value);
// The file name after the last backslash.
std::u16string FileName(std::u16string_view path);
}  // namespace application_answers

}  // namespace parlo

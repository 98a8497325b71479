// The system's side of the built-in modules on Windows.
#pragma once
#include "modules/module_services.h"

namespace parlo {

// Has no fields: an environment value changed between two calls is seen by the second. Window
// handles arrive as WindowHandle and are cast to HWND in each method that uses them.
class WindowsSystemAccess final : public SystemAccess {
 public:
  std::vector<std::u16string> CommandLineArguments() override;
  std::u16string EnvironmentVariable(std::u16string_view name) override;
  void SetEnvironmentValue(std::u16string_view name, std::u16string_view value) override;
  std::u16string CurrentDirectory() override;
  // Blocks the calling thread, so windows belonging to it handle no posted messages until the time
  // is over.
  void Sleep(std::int32_t milliseconds) override;
  void Speak(std::u16string_view text) override;
  void Print(const PrintRequest& request) override;
  int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                     WindowHandle owner) override;
  std::uint32_t WindowStyle(WindowHandle window) override;
  void SetWindowStyle(WindowHandle window, std::uint32_t style) override;
  void PlaceTopmost(WindowHandle window, bool on, bool frameChanged) override;
};

}  // namespace parlo

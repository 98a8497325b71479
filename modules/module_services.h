// What the built-in modules need of the parts above them. The application object implements
// ModuleApplication and hands it in at registration; the tray operations come with the tray; the
// system's own services (environment, command line, speech, printing, boxes, window placement)
// come through SystemAccess, whose Windows form is in system_access_win.*.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "package/project_package.h"
#include "parlo/extension.h"

namespace parlo {

class CommandBridge;

// What a stored text reads as when there is none of that name.
inline constexpr std::u16string_view kNotFoundText = u"qov_notfound";

class ModuleApplication {
 public:
  virtual ~ModuleApplication() = default;
  // None before the main form is created.
  virtual FormInterface* MainForm() = 0;
  // Forms created so far; ids run from 0 to the counter minus 1.
  virtual std::int32_t FormCounter() const = 0;
  virtual bool CreateForm(std::u16string_view name, std::u16string_view movieFile, std::int32_t x,
                          std::int32_t y, std::int32_t width, std::int32_t height,
                          std::u16string_view style) = 0;
  // The text, or "qov_notfound" when there is no such name.
  virtual std::u16string GetProjectString(std::u16string_view name) const = 0;
  virtual std::u16string GetProjectVariable(std::u16string_view name) const = 0;
  // 1 screen saver, 2 kiosk, else 0.
  virtual std::int32_t GetApplicationType() const = 0;
  virtual void SetTitle(std::u16string_view title) = 0;
  virtual std::u16string Title() const = 0;
  virtual void Exit(std::int32_t code) = 0;
  virtual void HideMainForm() = 0;
  virtual void SetTopmost(bool on) = 0;
  virtual std::u16string GetExecutablePath() const = 0;
  virtual std::u16string GetExecutableName() const = 0;
  // The text a form's ShowModal answers; "exitWithModalResult" sets it.
  virtual void SetModalResult(std::u16string_view text) = 0;
  // The package's embedded files, by exact name.
  virtual const ProjectPackage::BlobMap& EmbeddedFiles() const = 0;
};

// The application's minimise and restore steps and its minimise-to-tray flag.
class TrayOperations {
 public:
  virtual ~TrayOperations() = default;
  // To the tray when minimise-to-tray is on, else that form (the main form for id 0).
  virtual void Minimize(std::int32_t formId) = 0;
  // Restores every form.
  virtual void Restore() = 0;
  virtual void SetMinimizeToTray(bool on) = 0;
};

// One printVar request.
struct PrintRequest {
  std::u16string text;
  std::u16string documentName;
  bool showDialog = false;
  WindowHandle owner = nullptr;
};

class SystemAccess {
 public:
  virtual ~SystemAccess() = default;
  // The process command line split by the system's rules; element 0 is the program.
  virtual std::vector<std::u16string> CommandLineArguments() = 0;
  // The whole value; empty when the variable is unset or its value is empty.
  virtual std::u16string EnvironmentVariable(std::u16string_view name) = 0;
  virtual void SetEnvironmentValue(std::u16string_view name, std::u16string_view value) = 0;
  virtual std::u16string CurrentDirectory() = 0;
  virtual void Sleep(std::int32_t milliseconds) = 0;
  // Returns when speaking is over; nothing when there is no voice.
  virtual void Speak(std::u16string_view text) = 0;
  // Nothing when no printer device context is obtained.
  virtual void Print(const PrintRequest& request) = 0;
  // The message box of the support services: type code in, answer code out.
  virtual int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                             WindowHandle owner) = 0;
  virtual std::uint32_t WindowStyle(WindowHandle window) = 0;
  virtual void SetWindowStyle(WindowHandle window, std::uint32_t style) = 0;
  // Topmost on or off without moving, sizing or activating; frameChanged adds a frame change.
  virtual void PlaceTopmost(WindowHandle window, bool on, bool frameChanged) = 0;
};

}  // namespace parlo

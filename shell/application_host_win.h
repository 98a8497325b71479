// ApplicationHost: the process's application object. It owns the project package, the forms, the
// menus, the tray record and the temporary folder, and runs the start and shut-down sequences
// that the screen-saver window's creation and destruction call.
#pragma once
#include <windows.h>
// after windows.h, which they need
#include <shellapi.h>
#include <unknwn.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_application_win.h"
#include "forms/form_ui_win.h"
#include "forms/form_win.h"
#include "modules/dynamic_library_win.h"
#include "modules/kiosk_module.h"
#include "package/project_package.h"
#include "shell/image_library_win.h"
#include "support/win_handles_win.h"

namespace parlo {
inline constexpr std::u16string_view kFallbackPackageName = u"~~~~,~p3.exe";
inline constexpr std::u16string_view kWrongPassword = u"Password is incorrect!";

class ApplicationHost final : public FormApplication {
 public:
  // Initialises COM for this thread (single-threaded apartment) and the image library.
  ApplicationHost();
  ApplicationHost(const ApplicationHost&) = delete;
  ApplicationHost& operator=(const ApplicationHost&) = delete;
  ~ApplicationHost() override;

  // Brings the runtime up for the screen-saver window `host`. False at the first failure, with
  // no message except for a wrong password; what was made so far goes with Shutdown.
  bool Start(HINSTANCE instance, HWND host);
  // Removes the tray icon, releases the speech voice, destroys the forms and deletes the
  // temporary folder. Running it again finds nothing left to do.
  void Shutdown();

  // The first form definition's configuration movie of the executable's own package, plain.
  std::optional<std::vector<std::uint8_t>> GetConfigurationMovie() const;
  // A form the movie asks for at run time; false when the name is taken or it cannot be loaded.
  bool CreateForm(std::u16string_view name, std::u16string_view movieFile, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height, std::u16string_view style);

  std::u16string GetProjectString(std::u16string_view name) const;
  std::u16string GetProjectVariable(std::u16string_view name) const;
  // 1 screen saver, 2 kiosk, else 0.
  std::int32_t GetApplicationType() const;
  void SetTitle(std::u16string_view title);
  void Exit(std::int32_t code);
  void HideMainForm();
  void SetTopmost(bool on);
  std::u16string GetExecutablePath() const;
  std::u16string GetExecutableName() const;

  const ProjectPackage& package() const { return package_; }
  const std::u16string& temporaryFolder() const { return temporaryFolder_; }
  const std::u16string& title() const { return title_; }
  const std::vector<std::u16string>& extensionModuleFiles() const { return extensionModuleFiles_; }
  const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }
  Form* mainForm() const { return mainForm_; }
  HWND ownerWindow() const { return ownerWindow_.get(); }
  // The tray and context pop-ups, from the start's menu step on.
  HMENU trayMenu() const { return ui_ ? ui_->menus().popup(MenuKind::kTray) : nullptr; }
  HMENU contextMenu() const { return ui_ ? ui_->menus().popup(MenuKind::kContext) : nullptr; }
  IUnknown* speechVoice() const { return speechVoice_.get(); }  // an ISpVoice, or none
  std::int32_t formCounter() const { return formCounter_; }

  // The kiosk module's lock library: written into the temporary folder, loaded and looked up;
  // the application holds it until shutdown.
  bool LoadKioskLibrary(LockLibraryEntries& entries);
  HMODULE kioskLibrary() const { return kioskLibrary_.handle(); }

  // What the Application module's "exitWithModalResult" stores before it hides a modal form.
  void SetModalResult(std::u16string text) { modalResult_ = std::move(text); }

  // FormApplication.
  std::int32_t ApplicationType() const override { return GetApplicationType(); }
  HWND HiddenOwnerWindow() const override { return ownerWindow_.get(); }
  std::u16string ExecutionPath() const override { return workingDirectory_; }
  std::vector<Form*> AllForms() const override;
  void ClearModalResult() override { modalResult_.clear(); }
  std::u16string ModalResult() const override { return modalResult_; }
  std::u16string& TrayMenuMode() override { return trayMenuCallbackMode_; }
  std::u16string& ContextMenuMode() override { return contextMenuCallbackMode_; }
  void MinimizeStep(std::int32_t formId) override;
  FormUi* Ui() override { return ui_ ? &*ui_ : nullptr; }
  // The Application module's restore and minimise-to-tray switch.
  void RestoreStep();
  void SetMinimizeToTray(bool on);

 private:
  bool LoadPackage();
  bool AskForPassword();
  bool WriteExtensionModules();
  bool CreateMenuBars();
  bool CreateForms(HWND host);
  void CreateSpeechVoice();

  HINSTANCE instance_ = nullptr;
  std::u16string temporaryFolder_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::int32_t formCounter_ = 0;
  Form* mainForm_ = nullptr;
  std::u16string title_;
  bool screenSaverType_ = false;
  bool kioskType_ = false;
  ProjectPackage package_;
  ComPtr<IUnknown> speechVoice_;
  std::u16string trayMenuCallbackMode_ = u"function";
  std::u16string contextMenuCallbackMode_ = u"function";
  std::optional<FormUiParts> ui_;  // menus, tray icon, splash and shapes, from the menu step on
  std::vector<std::u16string> extensionModuleFiles_;
  DynamicLibrary kioskLibrary_;
  ScopedWindow ownerWindow_;

  std::u16string workingDirectory_;  // as read at the start of the run
  std::u16string modalResult_;
  bool comInitialised_ = false;
  ImageLibrary imageLibrary_;
};

// The one application object, made on first use; its destructor runs at process exit.
ApplicationHost& Application();

}  // namespace parlo

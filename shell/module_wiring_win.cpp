/*
 * Adapts the application object to the interfaces the built-in modules expect. Three small
 * adapters forward calls to an ApplicationHost they point to but do not own, while form lookup
 * goes straight to the bridge. RegisterBuiltInModules points the adapters at the current host,
 * builds the module set on its first call only, and registers the modules that suit the host's
 * application type on every call.
 */
#include "shell/module_wiring_win.h"

#include "bridge/windows_services_win.h"
#include "modules/built_in_modules.h"
#include "modules/multimedia_timer_win.h"
#include "modules/system_access_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

class HostForModules final : public ModuleApplication {
 public:
  // The modules live for the process; they reach the application object that started last.
  void Attach(ApplicationHost& host) { host_ = &host; }
  // Form 0 in the bridge's registry is the main form.
  FormInterface* MainForm() override { return Bridge().FindForm(0); }
  // Like the other forwarding methods, this uses host_ without a test, so Attach has to run before
  // a module calls in.
  std::int32_t FormCounter() const override { return host_->formCounter(); }
  bool CreateForm(std::u16string_view name, std::u16string_view movieFile, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height, std::u16string_view style) override {
    return host_->CreateForm(name, movieFile, x, y, width, height, style);
  }
  std::u16string GetProjectString(std::u16string_view name) const override {
    return host_->GetProjectString(name);
  }
  std::u16string GetProjectVariable(std::u16string_view name) const override {
    return host_->GetProjectVariable(name);
  }
  std::int32_t GetApplicationType() const override { return host_->GetApplicationType(); }
  void SetTitle(std::u16string_view title) override { host_->SetTitle(title); }
  std::u16string Title() const override { return host_->title(); }
  void Exit(std::int32_t code) override { host_->Exit(code); }
  void HideMainForm() override { host_->HideMainForm(); }
  void SetTopmost(bool on) override { host_->SetTopmost(on); }
  std::u16string GetExecutablePath() const override { return host_->GetExecutablePath(); }
  std::u16string GetExecutableName() const override { return host_->GetExecutableName(); }
  void SetModalResult(std::u16string_view text) override { host_->SetModalResult(std::u16string(text)); }
  // Hands out a reference into the host's own package, not a copy, so it is good only while that
  // host and its map exist.
  const ProjectPackage::BlobMap& EmbeddedFiles() const override { return host_->package().embeddedFiles(); }

 private:
  ApplicationHost* host_ = nullptr;
};

// The application's minimise and restore steps, as the Application module calls them.
class TrayForModules final : public TrayOperations {
 public:
  // Repeated on each start; the adapter object stays the same, so modules holding a reference to
  // it follow along to the new host.
  void Attach(ApplicationHost& host) { host_ = &host; }
  void Minimize(std::int32_t formId) override { host_->MinimizeStep(formId); }
  void Restore() override { host_->RestoreStep(); }
  void SetMinimizeToTray(bool on) override { host_->SetMinimizeToTray(on); }

 private:
  ApplicationHost* host_ = nullptr;
};

// The kiosk module's lock library and the process's current directory.
class HostForKiosk final : public KioskHost {
 public:
  void Attach(ApplicationHost& host) { host_ = &host; }
  bool LoadLockLibrary(LockLibraryEntries& entries) override { return host_->LoadKioskLibrary(entries); }
  std::u16string TemporaryFolder() override { return host_->temporaryFolder(); }
  std::u16string CurrentDirectory() override {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, path);
    // When the buffer is too small, the call returns the size needed including the terminator, so
    // n is then above MAX_PATH and the result is empty. A failure returns 0 and gives an empty
    // text too.
    return n < MAX_PATH ? FromWide(std::wstring_view(path, n)) : std::u16string();
  }
  void ChangeDirectory(std::u16string_view path) override {
    SetCurrentDirectoryW(Wide(std::u16string(path)));
  }

 private:
  ApplicationHost* host_ = nullptr;
};

}  // namespace

bool RegisterBuiltInModules(ApplicationHost& host) {
  // The adapters and the system access object are declared before the modules that are built on
  // them. Function-local statics are destroyed in reverse order, so the modules go first and their
  // references stay valid to the end.
  static HostForModules application;
  application.Attach(host);
  static HostForKiosk kiosk;
  kiosk.Attach(host);
  static TrayForModules tray;
  tray.Attach(host);
  static WindowsSystemAccess system;
  static BuiltInModules modules(application, tray, system, Bridge(), MakeMultimediaTimerFactory(Bridge()),
                                kiosk);
  // The type is read from the host here, so its package must already be loaded for the right
  // modules to be chosen.
  return RegisterModules(Bridge(), modules.ForApplicationType(host.GetApplicationType()));
}

}  // namespace parlo

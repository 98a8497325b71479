#include "shell/application_host_win.h"

#include <objbase.h>

#include "bridge/windows_services_win.h"
#include "modules/extension_library_win.h"
#include "modules/lock_library_loader_win.h"
#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/temporary_folder.h"
#include "player/player_control_win.h"
#include "resources/resource_ids.h"
#include "shell/display_mode_service_win.h"
#include "shell/module_wiring_win.h"
#include "shell/password_dialog_win.h"
#include "shell/project_texts.h"
#include "support/debug_output.h"
#include "support/file_stream.h"
#include "support/message_box_win.h"
#include "support/system_paths.h"
#include "support/text_conversion.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// The system speech voice (SpVoice) and its ISpVoice interface.
constexpr CLSID kSpVoiceClass = {
    0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
constexpr IID kSpVoiceInterface = {
    0x6C44DF74, 0x72B9, 0x4992, {0xA1, 0xEC, 0xEF, 0x99, 0x6E, 0x04, 0x22, 0xD4}};

}  // namespace

ApplicationHost::ApplicationHost() {
  // Made first, so the bridge outlives this object at process exit: the main form's window,
  // destroyed with it, and this object's own shutdown both still reach a live bridge.
  Bridge();
  comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  imageLibrary_.Load();
}

// The window, menus and icon go with their holders, after COM.
ApplicationHost::~ApplicationHost() {
  Shutdown();
  imageLibrary_.Unload();
  if (comInitialised_) CoUninitialize();
}

ApplicationHost& Application() {
  static ApplicationHost host;
  return host;
}

// Each failure ends the start at once; what was made so far goes with Shutdown.
bool ApplicationHost::Start(HINSTANCE instance, HWND host) {
  instance_ = instance;
  workingDirectory_ = CurrentDirectoryPath();
  // The package of the executable itself, else the fallback file in the working directory.
  if (!LoadPackage()) return false;
  screenSaverType_ = package_.applicationType() == 1;
  kioskType_ = package_.applicationType() == 2;
  RegisterFormWindowClass(instance_);
  if (!player::LoadPlayerControl(instance_)) return false;
  // Nothing is written to disk before the password is accepted.
  if (package_.passwordRequired() && !AskForPassword()) return false;
  if (!CreateTemporaryFolder(temporaryFolder_)) return false;
  if (!WriteExtensionModules()) return false;
  // A successful load starts the command thread; without extension modules there is none.
  if (!LoadExtensionLibraries(Bridge(), temporaryFolder_))
    LoadExtensionLibraries(Bridge(), workingDirectory_);
  if (!CreateMenuBars()) return false;
  SetTitle(package_.title());
  if (!RegisterBuiltInModules(*this)) return false;
  if (!CreateForms(host)) return false;
  CreateSpeechVoice();  // optional: without a voice only "say" stays silent
  if (!DisplayModes().Create(mainForm_ ? mainForm_->window() : nullptr)) return false;
  // Last: the registries are filled and the main form exists, so the command thread may poll.
  // The display-mode service stays with DisplayModes(); the bridge never reads it.
  Bridge().SetPumpFlag(true);
  return true;
}

bool ApplicationHost::LoadPackage() {
  // Each load starts from an empty package: the fallback never keeps anything of the first try.
  if (package_.LoadFromFile(GetExecutablePath())) return true;
  const std::string own = package_.loadError();
  if (package_.LoadFromFile(workingDirectory_ + u"\\" + std::u16string(kFallbackPackageName))) return true;
  // The start still fails silently; why it did is for the debugger only (the reasons name fields
  // and offsets, never their content).
  const std::string reason =
      "package: executable: " + own + "; fallback file: " + package_.loadError() + "\n";
  WriteDebugText(std::u16string(reason.begin(), reason.end()));
  return false;
}

bool ApplicationHost::AskForPassword() {
  static wchar_t entered[kPasswordCapacity];
  const bool confirmed = AskPassword(instance_, package_.title(), entered);
  const bool matches = CheckAndWipePassword(entered, package_.password()) && confirmed;
  if (!confirmed) return false;
  if (!matches) ShowMessageBox(kWrongPassword, package_.title(), 0x0100);
  return matches;
}

bool ApplicationHost::WriteExtensionModules() {
  const std::u16string folder =
      temporaryFolder_.ends_with(u'\\') ? temporaryFolder_ : temporaryFolder_ + u"\\";
  const auto& modules = package_.extensionModules();
  for (size_t n = 0; n < modules.size(); ++n) {
    auto content = BlobContent(modules[n]);
    if (!content) return false;
    const std::u16string path = folder + DecimalText(static_cast<std::int64_t>(n)) + u".qdd";
    if (!WriteWholeFile(path, *content)) return false;
    extensionModuleFiles_.push_back(path);
  }
  return true;
}

bool ApplicationHost::CreateMenuBars() {
  ui_.emplace(*this, instance_);
  ui_->SetSplash(SplashSettingsOf(package_));
  ui_->SetTrayIconSource(UnpackContent(package_.trayIconImage(), ScrambleKind::kIcon), temporaryFolder_);
  return ui_->CreateMenus();
}

bool ApplicationHost::CreateForms(HWND host) {
  const auto& definitions = package_.forms();
  if (!definitions.empty() && !package_.taskbarButton()) {
    ownerWindow_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kFormWindowClass, L"", 0, -128, -128, 64, 64,
                                       nullptr, nullptr, instance_, nullptr));
  }
  const std::u16string flashVars = JoinFlashVars(package_.projectVariables());
  for (const FormDefinition& definition : definitions) {
    HWND parent = mainForm_ ? mainForm_->window() : ownerWindow_.get();
    auto form = std::make_unique<Form>(*this, formCounter_++, parent, instance_, host);
    Form* f = form.get();
    forms_.push_back(std::move(form));
    Bridge().RegisterForm(f->id(), f);
    if (!package_.projectVariables().empty()) f->SetFlashVars(flashVars);
    if (f->id() == 0) mainForm_ = f;
    if (!f->LoadForm(instance_, definition, temporaryFolder_)) return false;
  }
  if (mainForm_ && package_.trayIconAtStart()) ui_->ShowTrayIcon();
  return true;
}

void ApplicationHost::CreateSpeechVoice() {
  if (FAILED(CoCreateInstance(kSpVoiceClass, nullptr, CLSCTX_ALL, kSpVoiceInterface, speechVoice_.putVoid())))
    speechVoice_.reset();
}

void ApplicationHost::Shutdown() {
  // The main form's window normally shuts the bridge down first; this covers a run that ends
  // without one, so no extension library outlives the run. A second shutdown does nothing.
  Bridge().Shutdown();
  if (ui_ && ui_->tray().added()) ui_->tray().Remove();
  speechVoice_.reset();
  for (const auto& form : forms_) Bridge().UnregisterForm(form->id());
  // Child forms first: their windows are owned by the main form's, which takes them along.
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
  kioskLibrary_.Free();
  ui_.reset();
  RemoveTemporaryFolder(temporaryFolder_);
}

bool ApplicationHost::LoadKioskLibrary(LockLibraryEntries& entries) {
  return LoadLockLibrary(temporaryFolder_, extensionModuleFiles_, kioskLibrary_, entries);
}

std::optional<std::vector<std::uint8_t>> ApplicationHost::GetConfigurationMovie() const {
  ProjectPackage own;
  if (!own.LoadFromFile(GetExecutablePath()) || own.forms().empty()) return std::nullopt;
  return ConfigurationMovieBytes(own.forms().front());
}

bool ApplicationHost::CreateForm(std::u16string_view name, std::u16string_view movieFile, std::int32_t x,
                                 std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::u16string_view style) {
  if (Bridge().FindFormByName(name)) return false;
  auto form = std::make_unique<Form>(*this, formCounter_++, mainForm_ ? mainForm_->window() : nullptr,
                                     instance_, nullptr);
  FormDefinition definition = RuntimeFormDefinition(name, x, y, width, height, style);
  if (!LoadMovieFile(definition, movieFile)) return false;
  Form* f = form.get();
  forms_.push_back(std::move(form));
  Bridge().RegisterForm(f->id(), f);
  if (f->LoadForm(instance_, definition, temporaryFolder_)) return true;
  Bridge().UnregisterForm(f->id());
  forms_.pop_back();
  return false;
}

void ApplicationHost::MinimizeStep(std::int32_t formId) {
  if (ui_) ui_->Minimize(formId);
}
void ApplicationHost::RestoreStep() {
  if (ui_) ui_->Restore();
}
void ApplicationHost::SetMinimizeToTray(bool on) {
  if (ui_) ui_->tray().SetMinimizeToTray(on);
}

std::vector<Form*> ApplicationHost::AllForms() const {
  std::vector<Form*> all;
  for (const auto& form : forms_) all.push_back(form.get());
  return all;
}

std::u16string ApplicationHost::GetProjectString(std::u16string_view name) const {
  return ProtectedText(package_.projectStrings(), name);
}

std::u16string ApplicationHost::GetProjectVariable(std::u16string_view name) const {
  return ProtectedText(package_.projectVariables(), name);
}

std::int32_t ApplicationHost::GetApplicationType() const { return screenSaverType_ ? 1 : kioskType_ ? 2 : 0; }

void ApplicationHost::SetTitle(std::u16string_view title) {
  title_ = std::u16string(title);
  if (mainForm_ && mainForm_->window()) SetWindowTextW(mainForm_->window(), Wide(title_));
}

void ApplicationHost::Exit(std::int32_t) {
  if (mainForm_ && mainForm_->window()) SendMessageW(mainForm_->window(), WM_CLOSE, 0, 0);
}

void ApplicationHost::HideMainForm() {
  if (mainForm_) mainForm_->HideWithFade();
}

void ApplicationHost::SetTopmost(bool on) {
  if (mainForm_ && mainForm_->window())
    SetWindowPos(mainForm_->window(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

std::u16string ApplicationHost::GetExecutablePath() const { return ExecutablePath(1024); }

std::u16string ApplicationHost::GetExecutableName() const {
  const std::u16string path = ExecutablePath(260);
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace parlo

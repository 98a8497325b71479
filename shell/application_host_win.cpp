#include "shell/application_host_win.h"

#include <objbase.h>

#include "bridge/windows_services_win.h"
#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/temporary_folder.h"
#include "player/player_control_win.h"
#include "resources/resource_ids.h"
#include "shell/display_mode_service_win.h"
#include "shell/password_dialog_win.h"
#include "shell/project_texts.h"
#include "support/file_stream.h"
#include "support/message_box_win.h"
#include "support/system_paths.h"
#include "support/text_conversion.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// The system speech voice (SpVoice) and its ISpVoice interface.
constexpr CLSID kSpVoiceClass = {0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
constexpr IID kSpVoiceInterface = {0x6C44DF74, 0x72B9, 0x4992, {0xA1, 0xEC, 0xEF, 0x99, 0x6E, 0x04, 0x22, 0xD4}};

}  // namespace

ApplicationHost::ApplicationHost() {
  comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  imageLibrary_.Load();
  trayRecord_.cbSize = sizeof trayRecord_;
}

ApplicationHost::~ApplicationHost() {
  Shutdown();
  imageLibrary_.Unload();
  if (ownerWindow_ && IsWindow(ownerWindow_)) DestroyWindow(ownerWindow_);
  if (trayMenuBar_) DestroyMenu(trayMenuBar_);
  if (contextMenuBar_) DestroyMenu(contextMenuBar_);
  if (trayIconHandle_) DestroyIcon(trayIconHandle_);
  if (comInitialised_) CoUninitialize();
}

ApplicationHost& Application() {
  static ApplicationHost host;
  return host;
}

// Every step in its order; each failure ends the start at once.
bool ApplicationHost::Start(HINSTANCE instance, HWND host) {
  instance_ = instance;                                       // 1
  workingDirectory_ = CurrentDirectoryPath();                 // 2
  if (!LoadPackage()) return false;                           // 3, 4
  screenSaverType_ = package_.applicationType() == 1;         // 5
  kioskType_ = package_.applicationType() == 2;
  RegisterFormClass();                                        // 6
  if (!player::LoadPlayerControl(instance_)) return false;    // 7
  if (package_.passwordRequired() && !AskForPassword()) return false;  // 8
  if (!CreateTemporaryFolder(temporaryFolder_)) return false;  // 9
  if (!WriteExtensionModules()) return false;                 // 10
  if (!pending::LoadExtensionModules(temporaryFolder_))       // 11
    pending::LoadExtensionModules(workingDirectory_);
  if (!CreateMenuBars()) return false;                        // 12
  ApplySettings();                                            // 13
  if (!pending::RegisterBuiltInModules(kioskType_, screenSaverType_)) return false;  // 14
  if (!CreateForms(host)) return false;                       // 15
  CreateSpeechVoice();                                        // 16
  if (!DisplayModes().Create(mainForm_ ? mainForm_->window() : nullptr)) return false;  // 17
  // 18: the display-mode service stays with DisplayModes() (the bridge never reads it); with the
  // registries filled, the command thread may now poll.
  Bridge().SetPumpFlag(true);
  return true;
}

bool ApplicationHost::LoadPackage() {
  if (package_.LoadFromFile(GetExecutablePath())) return true;
  package_ = ProjectPackage();
  return package_.LoadFromFile(workingDirectory_ + u"\\" + std::u16string(kFallbackPackageName));
}

void ApplicationHost::RegisterFormClass() {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = pending::FormWindowProc;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_PARLO));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kFormWindowClass;
  RegisterClassW(&wc);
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
  const std::u16string folder = temporaryFolder_.ends_with(u'\\') ? temporaryFolder_ : temporaryFolder_ + u"\\";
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
  for (HMENU* bar : {&trayMenuBar_, &contextMenuBar_}) {
    *bar = CreateMenu();
    if (!*bar) return false;
    AppendMenuW(*bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), nullptr);
  }
  return true;
}

void ApplicationHost::ApplySettings() {
  SetTitle(package_.title());
  screenSaverType_ = package_.applicationType() == 1;
  kioskType_ = package_.applicationType() == 2;
}

bool ApplicationHost::CreateForms(HWND host) {
  const auto& definitions = package_.forms();
  if (!definitions.empty() && !package_.taskbarButton()) {
    ownerWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kFormWindowClass, L"", 0, -128, -128, 64, 64, nullptr,
                                   nullptr, instance_, nullptr);
  }
  const std::u16string flashVars = JoinFlashVars(package_.projectVariables());
  for (const FormDefinition& definition : definitions) {
    HWND parent = mainForm_ ? mainForm_->window() : ownerWindow_;
    auto form = std::make_unique<Form>(formCounter_++, parent, instance_, host);
    Form* f = form.get();
    forms_.push_back(std::move(form));
    pending::RegisterForm(f->id(), f);
    if (!package_.projectVariables().empty()) f->SetFlashVars(flashVars);
    if (f->id() == 0) mainForm_ = f;
    if (!f->Load(definition, instance_, temporaryFolder_)) return false;
  }
  if (mainForm_ && package_.trayIconAtStart()) pending::ShowTrayIcon();
  return true;
}

void ApplicationHost::CreateSpeechVoice() {
  void* voice = nullptr;
  if (SUCCEEDED(CoCreateInstance(kSpVoiceClass, nullptr, CLSCTX_ALL, kSpVoiceInterface, &voice)))
    speechVoice_ = static_cast<IUnknown*>(voice);
}

void ApplicationHost::Shutdown() {
  if (trayRecord_.hWnd) Shell_NotifyIconW(NIM_DELETE, &trayRecord_);
  if (speechVoice_) {
    speechVoice_->Release();
    speechVoice_ = nullptr;
  }
  for (const auto& form : forms_) pending::UnregisterForm(form->id());
  forms_.clear();
  mainForm_ = nullptr;
  pending::FreeKioskLibrary();
  if (trayRecord_.hWnd) Shell_NotifyIconW(NIM_DELETE, &trayRecord_);
  RemoveTemporaryFolder(temporaryFolder_);
}

std::optional<std::vector<std::uint8_t>> ApplicationHost::GetConfigurationMovie() const {
  ProjectPackage own;
  if (!own.LoadFromFile(GetExecutablePath()) || own.forms().empty()) return std::nullopt;
  return ConfigurationMovieBytes(own.forms().front());
}

bool ApplicationHost::CreateForm(std::u16string_view name, std::u16string_view movieFile, std::int32_t x,
                                 std::int32_t y, std::int32_t width, std::int32_t height, std::u16string_view style) {
  if (pending::FindFormByName(name)) return false;
  auto form = std::make_unique<Form>(formCounter_++, mainForm_ ? mainForm_->window() : nullptr, instance_, nullptr);
  FormDefinition definition = RuntimeFormDefinition(name, x, y, width, height, style);
  if (!LoadMovieFile(definition, movieFile)) return false;
  Form* f = form.get();
  forms_.push_back(std::move(form));
  pending::RegisterForm(f->id(), f);
  if (f->Load(definition, instance_, temporaryFolder_)) return true;
  pending::UnregisterForm(f->id());
  forms_.pop_back();
  return false;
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

// Operations of subsystems that are not built yet, called by the application object and the
// configure dialog at their places. Each one says what it does until its subsystem replaces it;
// the callers already follow the order and the failure rules that the real operations will need.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/module_services.h"
#include "package/form_definition.h"

namespace parlo::pending {

// Window procedure of the form windows. No form procedures yet: the default handling.
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A form. No forms subsystem yet: a form is its id and name and never gets a window; loading
// writes one debugger line saying so and succeeds, so the rest of the start can run.
class Form {
 public:
  Form(std::int32_t id, HWND parent, HINSTANCE instance, HWND host) : id_(id), parent_(parent) {
    (void)instance;
    (void)host;
  }
  std::int32_t id() const { return id_; }
  const std::u16string& name() const { return name_; }
  HWND parent() const { return parent_; }
  HWND window() const { return nullptr; }
  const std::u16string& flashVars() const { return flashVars_; }
  void SetFlashVars(std::u16string text) { flashVars_ = std::move(text); }
  bool Load(const FormDefinition& definition, HINSTANCE instance, const std::u16string& temporaryFolder);
  // Hiding with fade: there is no window to hide yet.
  void HideWithFade() {}

 private:
  std::int32_t id_;
  HWND parent_;
  std::u16string name_;
  std::u16string flashVars_;
};

// The bridge's form registry. The bridge keeps forms as the extension interface's forms, which
// these are not yet: until then a registry of its own, forms by id.
void RegisterForm(std::int32_t id, Form* form);
void UnregisterForm(std::int32_t id);
Form* FindFormByName(std::u16string_view name);

// Extension libraries. No loader yet: nothing is loaded and no command thread runs (false).
bool LoadExtensionModules(const std::u16string& folder);
// The application's minimise and restore steps. No tray yet: the flag is kept, "minimize" minimises
// the bridge's form of that id (nothing goes to a tray), "restore" restores every registered form;
// no application events are raised.
TrayOperations& Tray();
// Tray icon at start. No tray yet: nothing is shown.
void ShowTrayIcon();
// Kiosk library. Never loaded yet: nothing to free.
void FreeKioskLibrary();

}  // namespace parlo::pending

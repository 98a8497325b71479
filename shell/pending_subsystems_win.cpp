#include "shell/pending_subsystems_win.h"

#include <map>

#include "bridge/windows_services_win.h"
#include "support/debug_output.h"

namespace parlo::pending {
namespace {
std::map<std::int32_t, Form*> forms;
}  // namespace

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

bool Form::Load(const FormDefinition& definition, HINSTANCE, const std::u16string&) {
  name_ = definition.name;
  WriteDebugText(u"parlo: form '" + name_ + u"' has no window yet (no forms subsystem)\n");
  return true;
}

void RegisterForm(std::int32_t id, Form* form) { forms[id] = form; }
void UnregisterForm(std::int32_t id) { forms.erase(id); }
Form* FindFormByName(std::u16string_view name) {
  for (auto& [id, form] : forms)
    if (form && form->name() == name) return form;
  return nullptr;
}

bool LoadExtensionModules(const std::u16string&) { return false; }
TrayOperations& Tray() {
  class NoTray final : public TrayOperations {
   public:
    void Minimize(std::int32_t formId) override {
      if (FormInterface* form = Bridge().FindForm(formId)) form->Minimize();
    }
    void Restore() override {
      for (const auto& [id, form] : Bridge().Forms())
        if (form) form->Restore();
    }
    void SetMinimizeToTray(bool on) override { minimizeToTray_ = on; }

   private:
    bool minimizeToTray_ = false;
  };
  static NoTray tray;
  return tray;
}
void ShowTrayIcon() {}
void FreeKioskLibrary() {}

}  // namespace parlo::pending

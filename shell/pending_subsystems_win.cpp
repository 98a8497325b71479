/*
 * Serves tray requests through the bridge's registered forms, using one function-local object that
 * lasts for the process.
 */
#include "shell/pending_subsystems_win.h"

#include "bridge/windows_services_win.h"

namespace parlo::pending {
TrayOperations& Tray() {
  class NoTray final : public TrayOperations {
   public:
    void Minimize(std::int32_t formId) override {
      // An id without a registered form is ignored.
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

}  // namespace parlo::pending

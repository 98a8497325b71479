/*
 * Connects the bridge's reporting and machine-value interfaces to Windows and to the support
 * functions. The classes hold no state and forward each call. Bridge() builds the process's single
 * bridge from them.
 */
#include "bridge/windows_services_win.h"

#include <windows.h>

#include <memory>

#include "bridge/command_thread_win.h"
#include "support/debug_output.h"
#include "support/message_box_win.h"
#include "support/system_paths.h"

namespace parlo {

void DebuggerOutputSink::Write(std::u16string_view text) { WriteDebugText(text); }

void DesktopMessageBoxes::Show(std::u16string_view text, std::u16string_view caption, std::uint32_t type) {
  // The null owner means that no application window is disabled while the box is open.
  ShowMessageBox(text, caption, type, nullptr);
}

std::u16string MachineValues::ExecutablePath() const { return parlo::ExecutablePath(); }
int MachineValues::PrimaryScreenWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
int MachineValues::PrimaryScreenHeight() const { return GetSystemMetrics(SM_CYSCREEN); }
std::u16string MachineValues::SpecialFolder(int csidl) const { return SpecialFolderPath(csidl); }
std::u16string MachineValues::TempFolder() const { return TemporaryFolderPath(); }

CommandBridge& Bridge() {
  static DebuggerOutputSink debug;
  static DesktopMessageBoxes boxes;
  static MachineValues machine;
  // Destroyed before the services above, made after them; its destruction stops the thread.
  static CommandBridge bridge(debug, boxes);
  // The initialiser of a local static runs once, even when several threads make the first call, so
  // a caller gets the bridge only after the machine values and the thread control are set.
  static const bool wired = [] {
    bridge.SetSystemValues(&machine);
    bridge.SetThreadControl(std::make_unique<Win32CommandThread>(bridge));
    return true;
  }();
  (void)wired;
  return bridge;
}

}  // namespace parlo

// The bridge's reporting and machine values on Windows, and the process's one bridge wired to them.
#pragma once
#include "bridge/command_bridge.h"
#include "bridge/diagnostics.h"
#include "bridge/system_values.h"

namespace parlo {

class DebuggerOutputSink final : public DebugSink {
 public:
  void Write(std::u16string_view text) override;
};

// Modal boxes owned by the desktop window, through the runtime's message-box service.
class DesktopMessageBoxes final : public MessageBoxSink {
 public:
  void Show(std::u16string_view text, std::u16string_view caption, std::uint32_t type) override;
};

class MachineValues final : public SystemValues {
 public:
  std::u16string ExecutablePath() const override;
  int PrimaryScreenWidth() const override;
  int PrimaryScreenHeight() const override;
  std::u16string SpecialFolder(int csidl) const override;
  std::u16string TempFolder() const override;
};

// Made on first use with the services above and a command thread; lives until process exit.
CommandBridge& Bridge();

}  // namespace parlo

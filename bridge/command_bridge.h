// The language between movies and the runtime: call intake, the dispatcher, its registries, the
// extension libraries and the command thread's polling pass. One per process.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/diagnostics.h"
#include "bridge/registries.h"
#include "bridge/system_values.h"
#include "parlo/extension.h"

namespace parlo {

// One loaded extension library as the bridge's shutdown sees it.
class LoadedLibrary {
 public:
  virtual ~LoadedLibrary() = default;                              // destroying the record frees the library
  virtual const std::vector<RuntimeModule*>& Modules() const = 0;  // in index order, not owned
  virtual bool Free() = 0;                                         // unloads the library
};

// Runs the background thread that calls PollModules; the Windows layer supplies it.
class CommandThreadControl {
 public:
  virtual ~CommandThreadControl() = default;
  virtual bool Start() = 0;
  virtual void Stop() = 0;  // waits for the thread; nothing happens when none runs
};

inline constexpr std::u16string_view kRuntimeErrorCaption = u"RUNTIME ERROR";
inline constexpr std::uint32_t kRuntimeErrorBoxType = 0x108;  // exclamation icon, one OK button

class CommandBridge {
 public:
  CommandBridge(DebugSink& debug, MessageBoxSink& messageBoxes);
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;
  ~CommandBridge();

  void SetSystemValues(const SystemValues* values) { systemValues_ = values; }
  // The bridge owns its thread control; a replaced one is stopped first.
  void SetThreadControl(std::unique_ptr<CommandThreadControl> control);

  // One call from the movie: the request text in, the answer out (encoded, not yet wrapped).
  std::u16string HandleCall(std::u16string_view request);
  std::u16string Dispatch(std::u16string_view name, std::u16string_view formIdText,
                          std::u16string_view argumentText);

  void RegisterForm(std::int32_t id, FormInterface* form);
  bool UnregisterForm(std::int32_t id);
  FormInterface* FindForm(std::int32_t id) const;
  FormInterface* FindFormByName(std::u16string_view name) const;
  const FormRegistry& Forms() const { return forms_; }

  // The first registration of a name wins; later ones are not reachable.
  void RegisterModule(std::u16string_view name, RuntimeModule* module);
  // Removes the entry only when it holds this module, so a first registration stays.
  void UnregisterModule(std::u16string_view name, const RuntimeModule* module);
  const ModuleRegistry& Modules() const { return modules_; }

  void AddExtensionLibrary(std::unique_ptr<LoadedLibrary> library);

  bool StartCommandThread();
  void StopCommandThread();
  void SetPumpFlag(bool on) { pump_.store(on); }
  bool PumpFlag() const { return pump_.load(); }
  // One pass of the command thread: while the pump flag is set, Poll every module in key order.
  void PollModules();

  // Stops the thread, shuts down and unloads the extension libraries in load order and empties the
  // libraries and both registries. Built-in modules are left alive.
  void Shutdown();

 private:
  std::u16string CallModule(std::u16string_view name, std::int32_t formId, std::u16string_view argumentText);
  std::u16string FormList(std::int32_t askingForm) const;
  std::u16string NextHandshake();
  void ShowRuntimeError(std::u16string_view text);

  DebugSink& debug_;
  MessageBoxSink& messageBoxes_;
  const SystemValues* systemValues_ = nullptr;
  std::unique_ptr<CommandThreadControl> threadControl_;
  ModuleRegistry modules_;
  FormRegistry forms_;
  std::vector<std::unique_ptr<LoadedLibrary>> libraries_;
  std::atomic<bool> pump_{false};
  std::int32_t handshakeCounter_ = 0;
};

}  // namespace parlo

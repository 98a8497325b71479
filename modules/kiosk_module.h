// "qov.Application.Kiosk": locks the machine down for kiosk projects through the lock library
// (dwlGina2.dll, carried as resource BIN 140). Registered for application type 2 only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/built_in_method.h"

#if defined(_WIN32)
#define PARLO_LOCK_CALL __stdcall
#else
#define PARLO_LOCK_CALL
#endif

namespace parlo {

inline constexpr char16_t kKioskModuleName[] = u"qov.Application.Kiosk";

// The lock library's 26 entry points, in the order they are looked up; each null until found.
struct LockLibraryEntries {
  static constexpr std::array<const char*, 26> kNames = {"wlVersion",
                                                         "wlDisableKey",
                                                         "wlIsKeyDisabled",
                                                         "wlGetDisabledKey",
                                                         "wlSetKeySendMessage",
                                                         "wlSetKeyPostMessage",
                                                         "wlSetKeyCallback",
                                                         "wlRestoreAll",
                                                         "wlDisableItem",
                                                         "wlIsItemDisabled",
                                                         "wlInstallGina",
                                                         "wlUninstallGina",
                                                         "wlIsGinaInstalled",
                                                         "wlIsNTSystem",
                                                         "wlNeedGinaInstall",
                                                         "wlExitWindows",
                                                         "wlWinVersion",
                                                         "wlGetKeyState",
                                                         "wlSetKeyState",
                                                         "wlIsAdmin",
                                                         "wlEnableAutologin",
                                                         "wlMapScancode",
                                                         "wlDisableDesktopIcon",
                                                         "wlDesktopIconCount",
                                                         "wlRestoreDesktopIcons",
                                                         "wlExit"};
  enum Index {
    kDisableKey = 1,
    kDisableItem = 8,
    kInstallGina = 10,
    kUninstallGina = 11,
    kIsGinaInstalled = 12
  };

  // The five the runtime calls; stdcall, all arguments 32-bit.
  using DisableKeyFn = std::int32_t(PARLO_LOCK_CALL*)(WindowHandle window, std::uint32_t key,
                                                      std::uint32_t modifiers, std::uint32_t disable);
  using DisableItemFn = std::int32_t(PARLO_LOCK_CALL*)(std::uint32_t item, std::uint32_t disable);
  using GinaFn = std::int32_t(PARLO_LOCK_CALL*)(std::uint32_t value);
  using IsGinaInstalledFn = std::int32_t(PARLO_LOCK_CALL*)();

  template <class Fn>
  Fn Get(Index index) const {
    return reinterpret_cast<Fn>(addresses[index]);
  }

  std::array<void*, 26> addresses{};
};

// What the kiosk module needs of the application.
class KioskHost {
 public:
  virtual ~KioskHost() = default;
  // Writes the lock library into the temporary folder, loads it and looks up every entry in
  // order; false at the first step that fails.
  virtual bool LoadLockLibrary(LockLibraryEntries& entries) = 0;
  virtual std::u16string TemporaryFolder() = 0;
  // At most 260 characters.
  virtual std::u16string CurrentDirectory() = 0;
  virtual void ChangeDirectory(std::u16string_view path) = 0;
};

class KioskModule final : public BuiltInModule {
 public:
  explicit KioskModule(KioskHost& host) : BuiltInModule(kKioskModuleName), host_(host) {}
  ~KioskModule() { Destroy(); }
  // Loads the lock library; false when that fails, which ends the start.
  bool Initialise() override;

 private:
  void DisableKey(WindowHandle window, std::uint32_t key, std::uint32_t modifiers, std::uint32_t disable);
  void DisableItem(std::uint32_t item, std::uint32_t disable);
  bool GinaInstalled();
  void InstallLoginScreen();

  KioskHost& host_;
  LockLibraryEntries entries_;
};

}  // namespace parlo

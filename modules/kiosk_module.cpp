/*
 * Exposes the lock library's switches to forms as named methods, each answering with an empty
 * string whatever the library returned. Initialise has the host load the library into entries_
 * first and only then adds the methods, which look up their entry at call time and skip a null
 * one. Most methods are rows of two constant tables; the login screen and Ctrl+Alt+Del ones are
 * written out because they first ask whether a replacement login screen is installed.
 */
#include "modules/kiosk_module.h"

namespace parlo {
namespace {

// Modifier sets and items as the lock library takes them.
constexpr std::uint32_t kNone = 0, kAlt = 1, kCtrl = 2, kCtrlAlt = 3, kWin = 8;
constexpr std::uint32_t kDesktop = 2, kStartButton = 3, kTaskbar = 5;

struct KeyMethod {
  const char16_t* name;
  std::uint32_t key, modifiers, disable;
  bool callingWindow;  // passes the calling form's window instead of none
};

// An enable row must carry the same key and modifiers as its disable row, since the library finds
// an entry by that exact pair. disableAltTab ends as call(nullptr, 9, 1, 1) and enableAltTab as
// call(nullptr, 9, 1, 0).
constexpr KeyMethod kKeyMethods[] = {
    {u"disableAltEsc", 27, kAlt, 1, true},       {u"disableAltF4", 115, kAlt, 1, false},
    {u"disableAltTab", 9, kAlt, 1, false},       {u"disableAppKey", 93, kNone, 1, false},
    {u"disableCtrlEsc", 27, kCtrl, 1, false},    {u"disableRMouseButton", 2, kNone, 1, false},
    {u"disableWinKey", 0, kWin, 1, false},       {u"enableAltEsc", 27, kAlt, 0, false},
    {u"enableAltF4", 115, kAlt, 0, false},       {u"enableAltTab", 9, kAlt, 0, false},
    {u"enableAppKey", 93, kNone, 0, false},      {u"enableCtrlEsc", 27, kCtrl, 0, false},
    {u"enableRMouseButton", 2, kNone, 0, false}, {u"enableWinKey", 0, kWin, 0, false},
};

struct ItemMethod {
  const char16_t* name;
  std::uint32_t item, disable;
};

constexpr ItemMethod kItemMethods[] = {
    {u"disableWindowsDesktop", kDesktop, 1},        {u"disableWindowsStartButton", kStartButton, 1},
    {u"disableWindowsTaskbar", kTaskbar, 1},        {u"enableWindowsDesktop", kDesktop, 0},
    {u"enableWindowsStartButton", kStartButton, 0}, {u"enableWindowsTaskbar", kTaskbar, 0},
};

}  // namespace

bool KioskModule::Initialise() {
  if (!host_.LoadLockLibrary(entries_)) return false;
  using Args = const ArgumentList&;
  // The methods in the order the movie's table lists them (the registry sorts them anyway).
  for (const KeyMethod& m : kKeyMethods)
    Add(m.name, [this, m](FormInterface& form, Args) {
      // m is captured by value, so the stored method keeps its own copy of the row.
      DisableKey(m.callingWindow ? form.GetWindow() : nullptr, m.key, m.modifiers, m.disable);
      return std::u16string();
    });
  // Ctrl+Alt+Del only where a replacement login screen takes it.
  for (std::uint32_t disable : {1u, 0u})
    Add(disable ? u"disableCtrlAltDel" : u"enableCtrlAltDel", [this, disable](FormInterface&, Args) {
      // The library in lock_library_win.cpp answers 0 to the question, so with it both methods
      // leave the key table alone.
      if (GinaInstalled()) DisableKey(nullptr, 46, kCtrlAlt, disable);
      return std::u16string();
    });
  for (const ItemMethod& m : kItemMethods)
    Add(m.name, [this, m](FormInterface&, Args) {
      DisableItem(m.item, m.disable);
      return std::u16string();
    });
  Add(u"installLoginScreen", [this](FormInterface&, Args) {
    InstallLoginScreen();
    return std::u16string();
  });
  Add(u"uninstallLoginScreen", [this](FormInterface&, Args) {
    if (GinaInstalled())
      if (auto uninstall = entries_.Get<LockLibraryEntries::GinaFn>(LockLibraryEntries::kUninstallGina))
        uninstall(26);
    return std::u16string();
  });
  return true;
}

void KioskModule::DisableKey(WindowHandle window, std::uint32_t key, std::uint32_t modifiers,
                             std::uint32_t disable) {
  if (auto call = entries_.Get<LockLibraryEntries::DisableKeyFn>(LockLibraryEntries::kDisableKey))
    call(window, key, modifiers, disable);
}

void KioskModule::DisableItem(std::uint32_t item, std::uint32_t disable) {
  if (auto call = entries_.Get<LockLibraryEntries::DisableItemFn>(LockLibraryEntries::kDisableItem))
    call(item, disable);
}

// False covers two cases: the entry is null, or the library answered 0.
bool KioskModule::GinaInstalled() {
  auto call = entries_.Get<LockLibraryEntries::IsGinaInstalledFn>(LockLibraryEntries::kIsGinaInstalled);
  return call && call() != 0;
}

// Asks the library directly instead of through GinaInstalled(), whose false could also mean a null
// entry; here that must not lead to an install. The temporary folder, where the host wrote the
// library, is the current directory during both calls, and the earlier one comes back whether or
// not install ran.
void KioskModule::InstallLoginScreen() {
  const std::u16string previous = host_.CurrentDirectory();
  host_.ChangeDirectory(host_.TemporaryFolder());
  auto isInstalled =
      entries_.Get<LockLibraryEntries::IsGinaInstalledFn>(LockLibraryEntries::kIsGinaInstalled);
  auto install = entries_.Get<LockLibraryEntries::GinaFn>(LockLibraryEntries::kInstallGina);
  if (isInstalled && isInstalled() == 0 && install) install(25);
  host_.ChangeDirectory(previous);
}

}  // namespace parlo

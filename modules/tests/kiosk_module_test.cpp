// The kiosk module against a stand-in lock library that records every call: the exact calls and
// arguments of each method, the gating on the login-screen state, the current directory around
// the install, and a library that cannot be loaded.
#include "modules/kiosk_module.h"

#include <gtest/gtest.h>

#include "modules/tests/module_fakes.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Replaces the lock library with five plain functions that write each call into a log as text, so
// the tests can compare exact sequences. Plain functions carry no state, so they reach the log and
// the pretended login-screen state through two globals, and the fixture must point this one at its
// log before a method runs. RecordingKioskHost hands the functions' addresses to the module during
// Initialise. It logs directory changes to the same log, which makes their order relative to the
// library calls visible.
Log* calls = nullptr;
// What IsGinaInstalled answers. The value outlives a single test, so a test that depends on it
// sets it first.
std::int32_t ginaInstalled = 0;

std::u16string Number(std::uint64_t n) { return DecimalText(static_cast<std::int64_t>(n)); }

// Logs its arguments in the order window, key, modifiers, disable. The module reaches it through
// an untyped address, so the parameters and the calling convention must match the real entry
// exactly; the compiler cannot check that.
std::int32_t PARLO_LOCK_CALL DisableKey(WindowHandle window, std::uint32_t key, std::uint32_t modifiers,
                                        std::uint32_t disable) {
  calls->push_back(u"wlDisableKey " + Number(reinterpret_cast<std::uintptr_t>(window)) + u" " + Number(key) +
                   u" " + Number(modifiers) + u" " + Number(disable));
  return 1;
}
std::int32_t PARLO_LOCK_CALL DisableItem(std::uint32_t item, std::uint32_t disable) {
  calls->push_back(u"wlDisableItem " + Number(item) + u" " + Number(disable));
  return 1;
}
std::int32_t PARLO_LOCK_CALL InstallGina(std::uint32_t value) {
  calls->push_back(u"wlInstallGina " + Number(value));
  return 1;
}
std::int32_t PARLO_LOCK_CALL UninstallGina(std::uint32_t value) {
  calls->push_back(u"wlUninstallGina " + Number(value));
  return 1;
}
// The question is logged as well, so a test can see that the state was asked for before anything
// was done.
std::int32_t PARLO_LOCK_CALL IsGinaInstalled() {
  calls->push_back(u"wlIsGinaInstalled");
  return ginaInstalled;
}

class RecordingKioskHost final : public KioskHost {
 public:
  explicit RecordingKioskHost(Log& log) : log_(log) {}
  bool LoadLockLibrary(LockLibraryEntries& entries) override {
    // Fails before touching the entries, as a host does that has no library to offer.
    if (!loads) return false;
    using E = LockLibraryEntries;
    entries.addresses[E::kDisableKey] = reinterpret_cast<void*>(&DisableKey);
    entries.addresses[E::kDisableItem] = reinterpret_cast<void*>(&DisableItem);
    entries.addresses[E::kInstallGina] = reinterpret_cast<void*>(&InstallGina);
    entries.addresses[E::kUninstallGina] = reinterpret_cast<void*>(&UninstallGina);
    entries.addresses[E::kIsGinaInstalled] = reinterpret_cast<void*>(&IsGinaInstalled);
    return true;
  }
  std::u16string TemporaryFolder() override { return u"C:\\Temp\\wrd1.~lk"; }
  std::u16string CurrentDirectory() override { return directory; }
  // Changes only the remembered text, not the directory of the test process, so the paths used
  // here need not exist.
  void ChangeDirectory(std::u16string_view path) override {
    directory = std::u16string(path);
    log_.push_back(u"cd " + directory);
  }
  bool loads = true;
  std::u16string directory = u"C:\\Kiosk";

 private:
  Log& log_;
};

class KioskModuleTest : public ::testing::Test {
 protected:
  KioskModuleTest() { calls = &log; }
  ~KioskModuleTest() override { calls = nullptr; }
  // Declared first because host and form keep references to it: members are built in this order
  // and destroyed in reverse.
  Log log;
  RecordingKioskHost host{log};
  LoggingForm form{log, 3, u"kiosk"};  // its window is 0x103
};

TEST_F(KioskModuleTest, EachMethodMakesItsOneLibraryCall) {
  KioskModule module{host};
  ASSERT_TRUE(module.Initialise());
  struct Case {
    const char16_t* method;
    const char16_t* call;
  };
  // The key calls read window, key, modifiers, disable, and the item calls read item, disable. So
  // "wlDisableKey 0 9 1 1" blocks key 9 with modifiers 1, and the matching enable call ends in 0.
  // The window 259 is the form's 0x103 in decimal; enableAltEsc passes 0 instead.
  const Case cases[] = {
      {u"disableAltEsc", u"wlDisableKey 259 27 1 1"},  // the calling form's window
      {u"disableAltF4", u"wlDisableKey 0 115 1 1"},      {u"disableAltTab", u"wlDisableKey 0 9 1 1"},
      {u"disableAppKey", u"wlDisableKey 0 93 0 1"},      {u"disableCtrlEsc", u"wlDisableKey 0 27 2 1"},
      {u"disableRMouseButton", u"wlDisableKey 0 2 0 1"}, {u"disableWinKey", u"wlDisableKey 0 0 8 1"},
      {u"disableWindowsDesktop", u"wlDisableItem 2 1"},  {u"disableWindowsStartButton", u"wlDisableItem 3 1"},
      {u"disableWindowsTaskbar", u"wlDisableItem 5 1"},  {u"enableAltEsc", u"wlDisableKey 0 27 1 0"},
      {u"enableAltF4", u"wlDisableKey 0 115 1 0"},       {u"enableAltTab", u"wlDisableKey 0 9 1 0"},
      {u"enableAppKey", u"wlDisableKey 0 93 0 0"},       {u"enableCtrlEsc", u"wlDisableKey 0 27 2 0"},
      {u"enableRMouseButton", u"wlDisableKey 0 2 0 0"},  {u"enableWinKey", u"wlDisableKey 0 0 8 0"},
      {u"enableWindowsDesktop", u"wlDisableItem 2 0"},   {u"enableWindowsStartButton", u"wlDisableItem 3 0"},
      {u"enableWindowsTaskbar", u"wlDisableItem 5 0"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the comparison also fails if a method makes a second call.
    log.clear();
    // The two arguments show that these methods ignore what a script passes; each answers an empty
    // text.
    EXPECT_EQ(Invoke(module, c.method, {u"ignored", u"1"}, form), u"");
    EXPECT_EQ(log, Log{c.call}) << std::string(c.method,
                                               c.method + std::char_traits<char16_t>::length(c.method));
  }
}

TEST_F(KioskModuleTest, LoginScreenMethodsActOnlyByTheInstalledState) {
  KioskModule module{host};
  ASSERT_TRUE(module.Initialise());
  const std::u16string gated[] = {u"disableCtrlAltDel", u"enableCtrlAltDel", u"uninstallLoginScreen"};
  ginaInstalled = 0;
  for (const auto& method : gated) Invoke(module, method, {}, form);
  // Not installed: each of the three methods asks once and then does nothing.
  EXPECT_EQ(log, (Log{u"wlIsGinaInstalled", u"wlIsGinaInstalled", u"wlIsGinaInstalled"}));

  log.clear();
  // The same module now acts differently, which shows that it asks the library on every call and
  // does not remember the state from its start.
  ginaInstalled = 1;
  for (const auto& method : gated) Invoke(module, method, {}, form);
  EXPECT_EQ(log, (Log{u"wlIsGinaInstalled", u"wlDisableKey 0 46 3 1", u"wlIsGinaInstalled",
                      u"wlDisableKey 0 46 3 0", u"wlIsGinaInstalled", u"wlUninstallGina 26"}));

  // Installing runs in the temporary folder and comes back; already installed: no install.
  log.clear();
  // The state is still 1 here. The directory changes before the question is asked and is restored
  // even though nothing gets installed.
  Invoke(module, u"installLoginScreen", {}, form);
  EXPECT_EQ(log, (Log{u"cd C:\\Temp\\wrd1.~lk", u"wlIsGinaInstalled", u"cd C:\\Kiosk"}));
  log.clear();
  ginaInstalled = 0;
  Invoke(module, u"installLoginScreen", {}, form);
  // The install call falls between the two directory changes, so it runs with the temporary folder
  // as current directory.
  EXPECT_EQ(log, (Log{u"cd C:\\Temp\\wrd1.~lk", u"wlIsGinaInstalled", u"wlInstallGina 25", u"cd C:\\Kiosk"}));
  EXPECT_EQ(host.directory, u"C:\\Kiosk");
}

TEST_F(KioskModuleTest, WithoutTheLibraryInitialiseFailsAndNoMethodExists) {
  host.loads = false;
  KioskModule module{host};
  EXPECT_FALSE(module.Initialise());
  // The methods exist only after a successful start, so a script cannot reach one that has no
  // library behind it.
  EXPECT_EQ(module.FindMethod(ToExt(u"disableAltTab")), nullptr);
}

TEST_F(KioskModuleTest, AbsentEntriesAreNotCalled) {
  class EmptyLibrary final : public KioskHost {
   public:
    // Reports success but fills in no address, so the module has to check each entry before
    // calling it and cannot rely on the result of the load alone.
    bool LoadLockLibrary(LockLibraryEntries&) override { return true; }
    std::u16string TemporaryFolder() override { return u"T"; }
    std::u16string CurrentDirectory() override { return u"D"; }
    void ChangeDirectory(std::u16string_view) override {}
  } empty;
  KioskModule module{empty};
  ASSERT_TRUE(module.Initialise());
  for (const char16_t* method : {u"disableAltTab", u"disableWindowsTaskbar", u"disableCtrlAltDel",
                                 u"installLoginScreen", u"uninstallLoginScreen"})
    EXPECT_EQ(Invoke(module, method, {}, form), u"");
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace parlo

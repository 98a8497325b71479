// The lock library as the runtime loads it: its 26 exports by plain name, the key table its hooks
// work from, desktop items (stand-in shell windows of this process) hidden and shown again, all of
// it undone when the library is freed, and the login-screen calls failing cleanly.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The same names as LockLibraryEntries::kNames in kiosk_module.h, written out again, so a renamed
// export has to change in both lists.
constexpr const char* kExports[] = {"wlVersion",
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

// Wine shows the Unix root as drive Z:, so /build/a.dll becomes Z:\build\a.dll. Characters are
// widened one by one, which suits ASCII paths.
std::wstring BuildFile(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* c = unixPath; *c; ++c) path.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  return path;
}
std::wstring LibraryPath() { return BuildFile(PARLO_LOCK_LIBRARY); }

// Loads the library before each test and frees it afterwards. Its key table and hidden windows are
// globals of the library, so a test starts with empty ones only if the one before really unloaded
// it.
class LockLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    // Null when SetUp could not load the library, as TearDown still runs then, or when the test
    // freed it itself.
    if (library_) FreeLibrary(library_);
  }
  template <class Fn>
  Fn Get(const char* name) {
    // The compiler cannot check Fn against the export: parameters and WINAPI must match by hand.
    // BOOL results may be read as DWORD, both being 32 bits wide.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
  }
  HMODULE library_ = nullptr;
};

using NoArgs = DWORD(WINAPI*)();
using OneArg = DWORD(WINAPI*)(DWORD);
using TwoArgs = DWORD(WINAPI*)(DWORD, DWORD);
using DisableKey = BOOL(WINAPI*)(HWND, DWORD, DWORD, DWORD);

TEST_F(LockLibraryTest, ExportsEveryEntryByItsPlainName) {
  // A 32-bit stdcall export would otherwise carry a decorated name such as _wlDisableKey@16, which
  // a lookup by plain name misses.
  for (const char* name : kExports) EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
}

// The runtime carries this very library as its resource BIN 140.
TEST_F(LockLibraryTest, RuntimeCarriesTheLibraryAsBin140) {
  // Mapped as data only, so the runtime's own start-up code does not run.
  HMODULE runtime = LoadLibraryExW(BuildFile(PARLO_RUNTIME).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(runtime, nullptr);
  HRSRC found = FindResourceW(runtime, MAKEINTRESOURCEW(140), L"BIN");
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(runtime, found)));
  // Copied before FreeLibrary, because bytes points into the mapped file.
  const std::string embedded(bytes, SizeofResource(runtime, found));
  FreeLibrary(runtime);

  HANDLE file =
      CreateFileW(LibraryPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string built(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, built.data(), static_cast<DWORD>(built.size()), &read, nullptr);
  CloseHandle(file);
  // Two empty strings would compare equal, so the comparison below proves something only with this
  // check.
  EXPECT_FALSE(built.empty());
  EXPECT_TRUE(embedded == built);
}

TEST_F(LockLibraryTest, LoginScreenCallsFailCleanlyAndSystemFactsAnswer) {
  EXPECT_EQ(Get<NoArgs>("wlIsGinaInstalled")(), 0u);
  EXPECT_EQ(Get<NoArgs>("wlNeedGinaInstall")(), 0u);
  for (auto [name, value] : {std::pair{"wlInstallGina", 25u}, std::pair{"wlUninstallGina", 26u}}) {
    // Cleared each time round, so that the code read below comes from this call and not from the
    // one before.
    SetLastError(0);
    EXPECT_EQ(Get<OneArg>(name)(value), 0u) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED)) << name;
  }
  EXPECT_EQ(Get<BOOL(WINAPI*)(const wchar_t*, const wchar_t*, DWORD)>("wlEnableAutologin")(L"u", L"p", 1),
            FALSE);
  EXPECT_EQ(Get<TwoArgs>("wlDisableDesktopIcon")(0, 1), 0u);
  EXPECT_EQ(Get<NoArgs>("wlVersion")(), 0x0200u);
  EXPECT_EQ(Get<NoArgs>("wlIsNTSystem")(), 1u);
  // The major version sits in the high byte, so plain comparison orders versions: 6.1 gives 0x0601
  // and 10.0 gives 0x0A00.
  EXPECT_GE(Get<NoArgs>("wlWinVersion")(), 0x0601u);  // Windows 7 or later, Wine included
  EXPECT_EQ(Get<TwoArgs>("wlMapScancode")(VK_TAB, 0 /* key to scan code */), MapVirtualKeyW(VK_TAB, 0));
  EXPECT_EQ(Get<TwoArgs>("wlSetKeyState")('A', 1), 0u);  // only the three toggle keys
}

// The combinations the kiosk module switches, as the table the hooks read reports them.
TEST_F(LockLibraryTest, KeyTableFollowsDisableAndEnable) {
  const auto disable = Get<DisableKey>("wlDisableKey");
  const auto isDisabled = Get<TwoArgs>("wlIsKeyDisabled");
  const auto disabledKey = Get<OneArg>("wlGetDisabledKey");
  const std::pair<DWORD, DWORD> kiosk[] = {{27, 1}, {115, 1}, {9, 1}, {93, 0},
                                           {27, 2}, {2, 0},   {0, 8}, {46, 3}};
  // The first call starts the hook thread, and TRUE means both hooks are in place, so this test
  // needs a session that allows low-level hooks.
  for (auto [vk, modifiers] : kiosk) EXPECT_TRUE(disable(nullptr, vk, modifiers, 1));
  EXPECT_TRUE(disable(nullptr, 9, 1, 1));  // again: still one entry
  for (DWORD i = 0; i < std::size(kiosk); ++i) {
    EXPECT_TRUE(isDisabled(kiosk[i].first, kiosk[i].second));
    // New entries go to the end of the table, so index i holds the i-th pair: {27, 1} reads back
    // as 0x0001001B.
    EXPECT_EQ(disabledKey(i), static_cast<DWORD>(MAKELONG(kiosk[i].first, kiosk[i].second)));
  }
  // Eight pairs fill indexes 0 to 7. Had the repeated Alt+Tab been added, index 8 would hold it.
  EXPECT_EQ(disabledKey(std::size(kiosk)), 0xFFFFFFFFu);
  EXPECT_FALSE(isDisabled(9, 2));  // Ctrl+Tab was never switched off

  // Removal moves the last entry into the gap, so {46, 3} now sits at index 2. The checks from
  // here on ask by pair, not by index.
  EXPECT_TRUE(disable(nullptr, 9, 1, 0));
  EXPECT_FALSE(isDisabled(9, 1));
  EXPECT_TRUE(isDisabled(27, 1));
  EXPECT_FALSE(disable(nullptr, 0x100, 0, 1));  // no such key
  EXPECT_FALSE(disable(nullptr, 9, 0x10, 1));   // no such modifier

  EXPECT_TRUE(Get<NoArgs>("wlRestoreAll")());
  EXPECT_EQ(disabledKey(0), 0xFFFFFFFFu);
  EXPECT_FALSE(isDisabled(27, 1));
}

// Stand-ins for the shell's taskbar with its Start button and for the desktop's icon view.
class ShellWindows {
 public:
  // Builds the class names and parentage by which the library searches. The second test to get
  // here finds the classes already registered; that failure is ignored, as the first registration
  // still serves.
  ShellWindows() {
    for (const wchar_t* cls :
         {L"Shell_TrayWnd", L"Start", L"Progman", L"SHELLDLL_DefView", L"SysListView32"}) {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = cls;
      RegisterClassW(&wc);
    }
    tray = Make(L"Shell_TrayWnd", nullptr);
    start = Make(L"Start", tray);
    progman = Make(L"Progman", nullptr);
    icons = Make(L"SysListView32", Make(L"SHELLDLL_DefView", progman));
  }
  ~ShellWindows() {
    // Destroying a parent destroys its children too, so the two top-level windows are enough.
    DestroyWindow(tray);
    DestroyWindow(progman);
  }
  // Waits, handling this thread's messages, until the visibility settles as asked.
  static bool Settles(HWND window, bool visible) {
    // The library shows windows with ShowWindowAsync, which takes effect only when the owning
    // thread, this one, handles messages; sleeping alone would time out. The unsigned difference
    // stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(10)) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if ((IsWindowVisible(window) != 0) == visible) return true;
    }
    return false;
  }
  HWND tray, start, progman, icons;

 private:
  static HWND Make(const wchar_t* cls, HWND parent) {
    return CreateWindowExW(0, cls, L"", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, 0, 0, 50, 50, parent,
                           nullptr, nullptr, nullptr);
  }
};

TEST_F(LockLibraryTest, ItemsHideAndShowAndComeBackWhenTheLibraryIsFreed) {
  ShellWindows shell;
  const auto disableItem = Get<TwoArgs>("wlDisableItem");
  const auto isItemDisabled = Get<OneArg>("wlIsItemDisabled");

  EXPECT_TRUE(disableItem(3, 1));
  // No waiting here: hiding uses the synchronous ShowWindow.
  EXPECT_FALSE(IsWindowVisible(shell.start));
  EXPECT_TRUE(IsWindowVisible(shell.tray));
  EXPECT_TRUE(disableItem(3, 0));
  EXPECT_TRUE(ShellWindows::Settles(shell.start, true));

  // The Start button has to go before the taskbar. A child of a hidden window counts as invisible,
  // and the library neither hides nor records windows that are invisible already.
  for (DWORD item : {2u, 3u, 5u}) EXPECT_TRUE(disableItem(item, 1)) << item;
  for (DWORD item : {2u, 3u, 5u}) EXPECT_TRUE(isItemDisabled(item)) << item;
  EXPECT_FALSE(isItemDisabled(4));
  // 4 is below the library's item limit of 6 but matches no case in its search, so it is refused
  // there.
  EXPECT_FALSE(disableItem(4, 1));  // no such item
  EXPECT_FALSE(IsWindowVisible(shell.tray));
  EXPECT_FALSE(IsWindowVisible(shell.icons));

  // Drops the fixture's only reference, which runs the library's unload code. The function
  // pointers fetched above are dead from here on, and the null keeps TearDown from freeing twice.
  FreeLibrary(library_);
  library_ = nullptr;
  EXPECT_TRUE(ShellWindows::Settles(shell.tray, true));
  // The button counts as visible only once the taskbar, its parent, is shown as well.
  EXPECT_TRUE(ShellWindows::Settles(shell.start, true));
  EXPECT_TRUE(ShellWindows::Settles(shell.icons, true));
}

TEST_F(LockLibraryTest, RestoreAllShowsTheItemsAgain) {
  ShellWindows shell;
  EXPECT_TRUE(Get<TwoArgs>("wlDisableItem")(5, 1));
  EXPECT_TRUE(Get<TwoArgs>("wlDisableItem")(2, 1));
  EXPECT_TRUE(Get<NoArgs>("wlRestoreAll")());
  EXPECT_TRUE(ShellWindows::Settles(shell.tray, true));
  EXPECT_TRUE(ShellWindows::Settles(shell.icons, true));
  // Restoring clears the item's flag as well as showing its windows.
  EXPECT_EQ(Get<OneArg>("wlIsItemDisabled")(5), 0u);
}

}  // namespace

// The kiosk module with the real lock library: written out, loaded and looked up as at start, then
// driven through the module's methods while the library's own state reports what reached it.
#include <gtest/gtest.h>

#include "modules/lock_library_loader_win.h"
#include "modules/tests/extension_test_files_win.h"
#include "modules/tests/module_fakes.h"
#include "support/file_stream.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Drives the kiosk module into a real library and reads the effect back from that same library.
// RealLockLibrary is the module's host: Initialise gets the entry addresses through it, while the
// loaded library and the list of written files stay with the host for the test to inspect. The
// first test takes the loader alone through one success and three failures, the second goes
// through the module's methods. The library has to be freed before the scratch folder goes,
// because Windows does not delete a loaded library file. A file that cannot be read gives empty
// bytes here, which the loader refuses.
std::vector<std::uint8_t> Bytes(const std::u16string& path) {
  return ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
}

class RealLockLibrary final : public KioskHost {
 public:
  explicit RealLockLibrary(const ScratchFolder& folder) : folder_(folder) {}
  bool LoadLockLibrary(LockLibraryEntries& entries) override {
    return LoadLockLibraryFile(Bytes(BuildFile(PARLO_LOCK_LIBRARY)), folder_.File(u"dwlGina2.dll"), files,
                               library, entries);
  }
  std::u16string TemporaryFolder() override { return folder_.path(); }
  std::u16string CurrentDirectory() override {
    // On success the call returns the length without the terminating null, which is just what the
    // view needs; on failure it returns 0 and the result is empty.
    wchar_t path[MAX_PATH];
    return FromWide(std::wstring_view(path, GetCurrentDirectoryW(MAX_PATH, path)));
  }
  void ChangeDirectory(std::u16string_view path) override {
    SetCurrentDirectoryW(Wide(std::u16string(path)));
  }

  std::vector<std::u16string> files;
  DynamicLibrary library;

 private:
  // Only a reference, so the folder must be declared before the host and outlive it.
  const ScratchFolder& folder_;
};

TEST(LockLibraryLoader, WritesLoadsAndFindsEveryEntryElseFailsKeepingWhatItMade) {
  ScratchFolder folder{L"parlo_lock_loader"};
  std::vector<std::u16string> files;
  DynamicLibrary library;
  LockLibraryEntries entries;
  const std::u16string path = folder.File(u"dwlGina2.dll");
  ASSERT_TRUE(LoadLockLibraryFile(Bytes(BuildFile(PARLO_LOCK_LIBRARY)), path, files, library, entries));
  EXPECT_EQ(files, std::vector<std::u16string>{path});
  // The lookup uses the full path, so it confirms that the copy just written is the one loaded.
  EXPECT_EQ(library.handle(), GetModuleHandleW(Wide(path)));
  for (void* address : entries.addresses) EXPECT_NE(address, nullptr);
  // The same DynamicLibrary object is used for the next load, so it is emptied first.
  library.Free();

  // A library without the entries: written, listed and loaded, then the lookup fails.
  files.clear();
  const std::u16string other = folder.File(u"other.dll");
  EXPECT_FALSE(LoadLockLibraryFile(Bytes(ExtensionFile("empty.qdd")), other, files, library, entries));
  EXPECT_EQ(files, std::vector<std::u16string>{other});
  EXPECT_NE(library.handle(), nullptr);  // its owner frees it
  library.Free();

  files.clear();
  // Empty content fails before a file is made, so nothing is listed.
  EXPECT_FALSE(LoadLockLibraryFile({}, folder.File(u"none.dll"), files, library, entries));
  EXPECT_TRUE(files.empty());
  // The folder "missing" does not exist, so the file cannot be created; a path is listed only once
  // its file has been written.
  EXPECT_FALSE(LoadLockLibraryFile(Bytes(ExtensionFile("empty.qdd")), folder.File(u"missing\\x.dll"), files,
                                   library, entries));
  EXPECT_TRUE(files.empty());
}

TEST(KioskModule, ReachesTheRealLockLibrary) {
  ScratchFolder folder{L"parlo_kiosk_module"};
  RealLockLibrary host{folder};
  Log log;
  LoggingForm form{log, 0, u"main"};
  {
    KioskModule module{host};
    ASSERT_TRUE(module.Initialise());
    // Both queries are looked up in the library the module itself calls, so they see the state its
    // methods change. The pointers are valid only until the library is freed.
    const auto isKeyDisabled = reinterpret_cast<BOOL(WINAPI*)(DWORD, DWORD)>(
        reinterpret_cast<void*>(host.library.Symbol("wlIsKeyDisabled")));
    const auto isItemDisabled = reinterpret_cast<BOOL(WINAPI*)(DWORD)>(
        reinterpret_cast<void*>(host.library.Symbol("wlIsItemDisabled")));

    Invoke(module, u"disableAltTab", {}, form);
    Invoke(module, u"disableWinKey", {}, form);
    Invoke(module, u"disableCtrlAltDel", {}, form);  // no replacement login screen: nothing
    // The arguments are key and modifiers, as the module sends them: 9 and 1 for disableAltTab, 0
    // and 8 for disableWinKey. disableCtrlAltDel would send 46 and 3, but only with the login
    // screen installed.
    EXPECT_TRUE(isKeyDisabled(9, 1));
    EXPECT_TRUE(isKeyDisabled(0, 8));
    EXPECT_FALSE(isKeyDisabled(46, 3));
    Invoke(module, u"enableAltTab", {}, form);
    EXPECT_FALSE(isKeyDisabled(9, 1));
    Invoke(module, u"disableWindowsTaskbar", {}, form);
    EXPECT_TRUE(isItemDisabled(5));
    Invoke(module, u"enableWindowsTaskbar", {}, form);
    EXPECT_FALSE(isItemDisabled(5));

    const std::u16string before = host.CurrentDirectory();
    Invoke(module, u"installLoginScreen", {}, form);
    EXPECT_EQ(host.CurrentDirectory(), before);
    // Lifts the last block still set, so none is left when the library is freed.
    Invoke(module, u"enableWinKey", {}, form);
  }
  // The module is gone by now, so no method can call into the library while it is being freed.
  EXPECT_EQ(host.files, std::vector<std::u16string>{folder.File(u"dwlGina2.dll")});
  EXPECT_TRUE(host.library.Free());
}

}  // namespace
}  // namespace parlo

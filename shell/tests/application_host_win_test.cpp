// The application object in this process under Wine: a start from the fallback package in the
// working directory, what it makes, the simple operations, run-time forms and the shutdown.
#include "shell/application_host_win.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bridge/command_thread_win.h"
#include "bridge/windows_services_win.h"
#include "shell/display_mode_service_win.h"
#include "shell/password_dialog_win.h"
#include "shell/tests/host_test_fixture_win.h"
#include "support/file_operations.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// True for folders as well as files, since both have attributes.
bool Exists(const std::u16string& path) { return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES; }

// The command thread's quit event exists exactly while the thread runs.
bool CommandThreadRuns() {
  HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, Win32CommandThread::QuitEventName(Bridge()).c_str());
  // An event lives as long as any handle to it is open, so a handle left open here would make
  // later calls report a thread that has already ended.
  if (quit) CloseHandle(quit);
  return quit != nullptr;
}

// The lookup neither loads the library nor adds a reference, so asking does not keep it loaded
// past Shutdown.
bool Loaded(const std::u16string& path) { return GetModuleHandleW(Wide(path)) != nullptr; }

// The names keep the registry's iteration order, and the tests compare them element by element;
// their expected lists are alphabetical.
std::vector<std::u16string> ModuleNames() {
  std::vector<std::u16string> names;
  for (const auto& [name, module] : Bridge().Modules()) names.push_back(name);
  return names;
}

// Walks one kiosk project through its whole life: package values, files on disk, windows, forms,
// modules, forms made at run time and the shutdown. "ext.qdd" holds just the bytes "abc", so it
// shows that an extension is written out unchanged under its index and that a start succeeds even
// though that file is no loadable library.
TEST_F(HostTest, StartRunsEveryStepAndShutdownRemovesWhatItMade) {
  WriteFile(u"ext.qdd", {'a', 'b', 'c'});
  WritePackageFile({{"title", "Host Test"},
                    {"applicationType", 2},
                    {"forms", pack::Json::array({pack::Json{{"name", "form0"}, {"visible", false}},
                                                 pack::Json{{"name", "form1"}, {"visible", false}}})},
                    {"projectVariables", pack::Json{{"b", "two"}, {"a", "one"}}},  // out of order on purpose
                    {"projectStrings", pack::Json{{"secret", "s3"}}},
                    {"extensionModules", pack::Json::array({"ext.qdd"})}});

  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));

  const std::u16string folder = app.temporaryFolder();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // rfind with position 0 can match only at the beginning, so a result of 0 means that the
  // folder's path starts with the temporary path.
  EXPECT_EQ(folder.rfind(FromWide(temp), 0), 0u) << Narrow(folder);
  EXPECT_TRUE(Exists(folder));
  // A kiosk project also writes and loads the lock library for its Kiosk module.
  EXPECT_EQ(app.extensionModuleFiles(),
            (std::vector<std::u16string>{folder + u"\\0.qdd", folder + u"\\dwlGina2.dll"}));
  EXPECT_EQ(app.kioskLibrary(), GetModuleHandleW(Wide(folder + u"\\dwlGina2.dll")));
  // Needed beside the comparison above, which would also hold if the library had not been loaded
  // and both handles were null.
  EXPECT_NE(app.kioskLibrary(), nullptr);
  std::ifstream qdd(Narrow(folder + u"\\0.qdd"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(qdd), {}), "abc");
  // The stream has to be closed before Shutdown, because an open file would keep the temporary
  // folder from being deleted.
  qdd.close();

  EXPECT_EQ(app.GetApplicationType(), 2);
  EXPECT_EQ(app.title(), u"Host Test");
  EXPECT_EQ(app.GetProjectString(u"secret"), u"s3");
  EXPECT_EQ(app.GetProjectVariable(u"a"), u"one");
  // "secret" exists as a project string, yet the variable lookup does not find it: the two sets
  // are separate, and a missing variable answers with this fixed text.
  EXPECT_EQ(app.GetProjectVariable(u"secret"), u"qov_notfound");
  for (HMENU popup : {app.trayMenu(), app.contextMenu()}) EXPECT_TRUE(IsMenu(popup));

  // No taskbar button asked for: the forms hang on a hidden tool window.
  HWND owner = app.ownerWindow();
  ASSERT_TRUE(IsWindow(owner));
  wchar_t cls[64];
  GetClassNameW(owner, cls, 64);
  EXPECT_STREQ(cls, kFormWindowClass);
  EXPECT_TRUE(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(IsWindowVisible(owner));
  RECT r;
  GetWindowRect(owner, &r);
  EXPECT_EQ(r.left, -128);  // (its 64 x 64 grows to the system's least size for such a window)
  EXPECT_EQ(r.top, -128);

  // An ASSERT, because the lines below index into the list and would read past its end if a form
  // were missing.
  ASSERT_EQ(app.forms().size(), 2u);
  EXPECT_EQ(app.mainForm(), app.forms()[0].get());
  // Ids count from 0 in package order. Both forms receive the same variables, ordered by name,
  // although the manifest gives "b" first.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(app.forms()[i]->id(), i);
    EXPECT_EQ(app.forms()[i]->flashVars(), u"a=one&b=two");
  }
  EXPECT_EQ(app.forms()[0]->ownerWindow(), owner);
  EXPECT_TRUE(DisplayModes().created());
  EXPECT_TRUE(Bridge().PumpFlag());
  EXPECT_EQ(ModuleNames(),
            (std::vector<std::u16string>{u"qov.Application", u"qov.Application.Kiosk",
                                         u"qov.Application.Library", u"qov.Application.Timer"}));
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(app.GetExecutablePath(), FromWide(self));
  EXPECT_EQ(u"\\" + app.GetExecutableName(), FromWide(self).substr(FromWide(self).rfind(u'\\')));

  // Run-time forms: a taken name or an unreadable movie makes nothing.
  EXPECT_FALSE(app.CreateForm(u"form1", u"", 0, 0, 100, 100, u"tool"));
  EXPECT_FALSE(app.CreateForm(u"extra", work_ + u"\\missing.swf", 0, 0, 100, 100, u"tool"));
  EXPECT_EQ(app.forms().size(), 2u);
  // Eight bytes are enough for CreateForm to take the file as a movie: the signature of an
  // uncompressed SWF, version 8 and a length field of zero.
  WriteFile(u"extra.swf", {'F', 'W', 'S', 8, 0, 0, 0, 0});
  EXPECT_TRUE(app.CreateForm(u"extra", work_ + u"\\extra.swf", 0, 0, 100, 100, u"tool"));
  ASSERT_EQ(app.forms().size(), 3u);
  EXPECT_EQ(app.forms()[2]->id(), 3);  // ids are never reused: the failed attempt used up 2
  EXPECT_EQ(app.forms()[2]->nameText(), u"extra");
  EXPECT_FALSE(app.CreateForm(u"extra", work_ + u"\\extra.swf", 0, 0, 100, 100, u"tool"));

  const std::u16string lockLibrary = folder + u"\\dwlGina2.dll";
  app.Shutdown();
  EXPECT_EQ(GetModuleHandleW(Wide(lockLibrary)), nullptr);
  EXPECT_FALSE(Exists(folder));
  EXPECT_TRUE(app.forms().empty());
  EXPECT_EQ(app.mainForm(), nullptr);
  app.Shutdown();  // again: nothing left to do
  // The display mode service is reached through a function of its own and not through the
  // application object, so the tests that started an application release it themselves.
  DisplayModes().Release();
}

TEST_F(HostTest, TheApplicationsWindowOperationsActOnTheMainForm) {
  WritePackageFile(
      {{"title", "Windows"},
       {"applicationType", "none"},
       {"forms", pack::Json::array(
                     {pack::Json{{"name", "main"}, {"sizeUnit", "pixels"}, {"width", 200}, {"height", 100}},
                      pack::Json{{"name", "child"}, {"visible", false}}})}});
  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));
  ASSERT_EQ(app.forms().size(), 2u);
  // The handle is kept in a local variable because the form is gone after Shutdown, when the last
  // checks still ask whether its window exists.
  HWND main = app.mainForm()->window();
  ASSERT_TRUE(IsWindow(main));
  EXPECT_EQ(GetWindow(main, GW_OWNER), app.ownerWindow());
  EXPECT_EQ(GetWindow(app.forms()[1]->window(), GW_OWNER), main);  // the main form owns the others
  EXPECT_EQ(Bridge().FindFormByName(u"child"), app.forms()[1].get());
  app.SetTitle(u"Renamed");
  wchar_t text[64];
  GetWindowTextW(main, text, 64);
  EXPECT_STREQ(text, L"Renamed");
  EXPECT_TRUE(IsWindowVisible(main));
  app.HideMainForm();
  EXPECT_FALSE(IsWindowVisible(main));
  // Shown again so that the hiding by Exit can be seen; after HideMainForm the next check would
  // pass even if Exit did nothing.
  ShowWindow(main, SW_SHOW);
  app.Exit(0);  // closing the main form only hides it
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindow(main));
  app.Shutdown();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_TRUE(Bridge().Forms().empty());
  DisplayModes().Release();
}

TEST_F(HostTest, PackageWithoutFormsStartsWithoutOwnerWindowOrMainForm) {
  // Neither saver nor kiosk: a type the manifest does not offer, set in the written bytes (the
  // second number of the root record).
  WritePackageFile({{"projectVariables", pack::Json{{"v", "1"}}}}, u"~~~~,~p3.exe", 3);
  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));
  // The byte 3 written into the package is reported as type 0, and the module list below
  // accordingly has neither the Kiosk nor the Screensaver module.
  EXPECT_EQ(app.GetApplicationType(), 0);
  // The owner window exists to carry forms, so a package without any leaves it null.
  EXPECT_EQ(app.ownerWindow(), nullptr);
  EXPECT_TRUE(app.forms().empty());
  EXPECT_TRUE(app.extensionModuleFiles().empty());
  EXPECT_TRUE(DisplayModes().created());  // made without a window
  EXPECT_EQ(ModuleNames(), (std::vector<std::u16string>{u"qov.Application", u"qov.Application.Library",
                                                        u"qov.Application.Timer"}));
  EXPECT_FALSE(CommandThreadRuns());  // no extension library anywhere
  app.Shutdown();
  DisplayModes().Release();
}

TEST_F(HostTest, ScreenSaverProjectsAlsoGetTheScreensaverModule) {
  WritePackageFile({{"applicationType", 1}});
  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));
  EXPECT_EQ(ModuleNames(),
            (std::vector<std::u16string>{u"qov.Application", u"qov.Application.Library",
                                         u"qov.Application.Screensaver", u"qov.Application.Timer"}));
  app.Shutdown();
  DisplayModes().Release();
}

TEST_F(HostTest, ExtensionLibrariesAreWrittenByIndexLoadedAndUnloadedAtShutdown) {
  // The copies are named .bin on purpose. The start writes them as 0.qdd and 1.qdd by their place
  // in the list, whatever they were called, and the working directory then holds no .qdd file that
  // could be loaded in their place.
  ASSERT_TRUE(CopyFileW(Wide(ExtensionFile("sample.qdd")), Wide(work_ + u"\\sample.bin"), FALSE));
  ASSERT_TRUE(CopyFileW(Wide(ExtensionFile("empty.qdd")), Wide(work_ + u"\\empty.bin"), FALSE));
  WritePackageFile({{"extensionModules", pack::Json::array({"sample.bin", "empty.bin"})}});
  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));

  // Copied before Shutdown, since the checks after it still need the paths.
  const std::u16string folder = app.temporaryFolder();
  EXPECT_EQ(app.extensionModuleFiles(),
            (std::vector<std::u16string>{folder + u"\\0.qdd", folder + u"\\1.qdd"}));
  // The full path matters: a bare file name could match a library of the same name loaded from
  // another folder.
  EXPECT_TRUE(Loaded(folder + u"\\0.qdd"));
  EXPECT_TRUE(Loaded(folder + u"\\1.qdd"));
  EXPECT_TRUE(Bridge().Modules().contains(u"qov.Extensions.Sample"));
  // The counterpart of the test without extension libraries, where the thread must not run.
  EXPECT_TRUE(CommandThreadRuns());

  app.Shutdown();
  EXPECT_FALSE(CommandThreadRuns());
  EXPECT_FALSE(Loaded(folder + u"\\0.qdd"));
  EXPECT_TRUE(Bridge().Modules().empty());
  EXPECT_FALSE(Exists(folder));  // an unloaded library no longer holds its file
  DisplayModes().Release();
}

// Without a library in the temporary folder the working directory's are loaded.
TEST_F(HostTest, ExtensionLibrariesOfTheWorkingDirectoryWhenThePackageHasNone) {
  // Here the copy keeps the .qdd ending and the package lists no extension, so the library can
  // only come from the working directory.
  ASSERT_TRUE(CopyFileW(Wide(ExtensionFile("sample.qdd")), Wide(work_ + u"\\local.qdd"), FALSE));
  WritePackageFile(pack::Json::object());
  ApplicationHost app;
  ASSERT_TRUE(app.Start(GetModuleHandleW(nullptr), host_));
  // The list names the files written out from the package, so it stays empty although a library is
  // loaded.
  EXPECT_TRUE(app.extensionModuleFiles().empty());
  EXPECT_TRUE(Loaded(work_ + u"\\local.qdd"));
  EXPECT_TRUE(Bridge().Modules().contains(u"qov.Extensions.Sample"));
  EXPECT_TRUE(CommandThreadRuns());
  app.Shutdown();
  EXPECT_FALSE(Loaded(work_ + u"\\local.qdd"));
  DisplayModes().Release();
}

// A failed start must leave the object as it was: no temporary folder and no menus. The same
// object is then started a second time, with a package present under a name that does not count.
TEST_F(HostTest, NoPackageFailsBeforeMakingAnything) {
  ApplicationHost app;
  EXPECT_FALSE(app.Start(GetModuleHandleW(nullptr), host_));
  EXPECT_TRUE(app.temporaryFolder().empty());
  EXPECT_EQ(app.trayMenu(), nullptr);
  // A package in the working directory under any other name is not the fallback.
  WritePackageFile(pack::Json::object(), u"~~~~,~p3.scr");
  EXPECT_FALSE(app.Start(GetModuleHandleW(nullptr), host_));
}

TEST(PasswordCheck, ExactTextOnlyAndAlwaysWiped) {
  struct Case {
    const wchar_t* entered;
    const char16_t* stored;
    bool same;
  };
  // The near misses differ in one respect each: letter case, one character too few, one too many.
  // The last two catch a comparison that stops at the end of the shorter text. An empty entry
  // matches only an empty stored password.
  const Case cases[] = {
      {L"Open Sesame", u"Open Sesame", true},
      {L"open sesame", u"Open Sesame", false},
      {L"Open Sesam", u"Open Sesame", false},
      {L"Open Sesame!", u"Open Sesame", false},
      {L"", u"", true},
      {L"", u"x", false},
      {L"long enough for the heap, surely", u"long enough for the heap, surely", true},
  };
  for (const Case& c : cases) {
    wchar_t entered[kPasswordCapacity];
    // Filling the whole buffer first shows that the wipe reaches past the text. "Open Sesam" takes
    // 10 characters and a terminator; every place after them still holds '#' and must be 0 after
    // the check, whether or not the password matched.
    std::fill(std::begin(entered), std::end(entered), L'#');
    wcscpy(entered, c.entered);
    // The message on failure takes the length from the case and not from the buffer, which is
    // already wiped by then.
    EXPECT_EQ(CheckAndWipePassword(entered, c.stored), c.same) << std::wcslen(c.entered);
    EXPECT_TRUE(std::all_of(std::begin(entered), std::end(entered), [](wchar_t w) { return w == 0; }));
  }
}

}  // namespace
}  // namespace parlo

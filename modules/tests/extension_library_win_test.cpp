// Extension libraries built separately, loaded from a folder, reached through the bridge and
// polled by the real command thread; each way a library can fail, and what stays of it.
#include "modules/extension_library_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/command_thread_win.h"
#include "bridge/tests/fakes.h"
#include "bridge/text_tools.h"
#include "modules/tests/extension_test_files_win.h"

namespace parlo {
namespace {

using namespace parlo::testing;
using Names = std::vector<std::u16string>;

std::u16string Request(std::u16string_view name, std::u16string_view args) {
  return u"<invoke name=\"" + std::u16string(name) +
         u"\" returntype=\"xml\"><arguments><string>0</string><string>" + std::u16string(args) +
         u"</string></arguments></invoke>";
}

// The form the sample module calls back into.
class CallbackForm : public FakeForm {
 public:
  CallbackForm() : FakeForm(u"main") {}
  void SetTitle(const ExtChar* text) override { log.push_back(u"SetTitle " + std::u16string(FromExt(text))); }
  std::int32_t GetWidth() override { return 640; }
  void SetTrayTip(const ExtChar* text) override {
    log.push_back(u"SetTrayTip " + std::u16string(FromExt(text)));
  }
  void ShowTrayIcon() override { log.push_back(u"ShowTrayIcon"); }
  Names log;
};

bool Loaded(const std::u16string& path) { return GetModuleHandleW(Wide(path)) != nullptr; }

Names Registered(const CommandBridge& bridge) {
  Names names;
  for (const auto& [name, module] : bridge.Modules()) names.push_back(name);
  return names;
}

class ExtensionLibraryTest : public ::testing::Test {
 protected:
  ExtensionLibraryTest() {
    auto control = std::make_unique<Win32CommandThread>(bridge);
    thread = control.get();
    bridge.SetThreadControl(std::move(control));
    bridge.RegisterForm(0, &form);
  }
  ~ExtensionLibraryTest() override { bridge.Shutdown(); }

  std::u16string Call(std::u16string_view name, std::u16string_view args = u"") {
    return bridge.HandleCall(Request(name, args));
  }

  ScratchFolder folder{L"parlo_extension_test"};
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
  Win32CommandThread* thread;
  CallbackForm form;
};

TEST_F(ExtensionLibraryTest, SampleModuleAnswersAndWorksTheCallingForm) {
  ASSERT_TRUE(folder.Put(ExtensionFile("sample.qdd"), u"0.qdd"));
  ASSERT_TRUE(LoadExtensionLibraries(bridge, folder.path()));
  EXPECT_TRUE(thread->Running());
  ASSERT_EQ(Registered(bridge), Names{u"qov.Extensions.Sample"});
  EXPECT_EQ(bridge.Modules().begin()->second->bridge, &bridge);

  EXPECT_EQ(Call(u"qov.Extensions.Sample.echo", u"&lt;{parlo}&gt;one,two"), u"one,two");
  EXPECT_EQ(Call(u"qov.Extensions.Sample.echo"), u"");
  EXPECT_EQ(Call(u"qov.Extensions.Sample.getWidth"), u"640");
  Call(u"qov.Extensions.Sample.setTitle", u"&lt;{parlo}&gt;Kiosk");
  Call(u"qov.Extensions.Sample.setTrayTip", u"&lt;{parlo}&gt;tip");
  Call(u"qov.Extensions.Sample.showTrayIcon");
  EXPECT_EQ(form.log, (Names{u"SetTitle Kiosk", u"SetTrayTip tip", u"ShowTrayIcon"}));
  EXPECT_NE(Call(u"qov.initialise").find(u"Extensions.Sample"), std::u16string::npos);
  EXPECT_TRUE(boxes.boxes.empty());

  bridge.Shutdown();
  EXPECT_FALSE(thread->Running());
  EXPECT_FALSE(Loaded(folder.File(u"0.qdd")));
  EXPECT_TRUE(bridge.Modules().empty());
}

// About 25 polls a second once the pump flag is set, none before.
TEST_F(ExtensionLibraryTest, CommandThreadPollsEvery40msWhileThePumpFlagIsSet) {
  ASSERT_TRUE(folder.Put(ExtensionFile("sample.qdd"), u"0.qdd"));
  ASSERT_TRUE(LoadExtensionLibraries(bridge, folder.path()));
  auto polls = [&] { return TextTools::ReadInteger(Call(u"qov.Extensions.Sample.polls")); };
  Sleep(200);  // nothing to wait for: a time in which the thread would have polled five times
  EXPECT_EQ(polls(), 0);

  bridge.SetPumpFlag(true);
  const DWORD start = GetTickCount();
  const std::int32_t first = polls();
  Sleep(1000);
  const std::int32_t grown = polls() - first;
  const DWORD elapsed = GetTickCount() - start;
  std::printf("%d polls in %lu ms\n", static_cast<int>(grown), static_cast<unsigned long>(elapsed));
  EXPECT_LE(grown, static_cast<std::int32_t>(elapsed / Win32CommandThread::kPollIntervalMs) + 2);
  EXPECT_GE(grown, static_cast<std::int32_t>(elapsed / Win32CommandThread::kPollIntervalMs / 4));

  bridge.Shutdown();  // the thread stops before the library goes, so no poll runs into it
  EXPECT_FALSE(thread->Running());
  EXPECT_FALSE(Loaded(folder.File(u"0.qdd")));
}

// Each way a library fails: it is freed, none of its modules stays, no thread starts.
TEST_F(ExtensionLibraryTest, FailingLibrariesLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::u16string source;
  };
  ScratchFolder junk{L"parlo_extension_junk"};
  const HANDLE file =
      CreateFileW(Wide(junk.File(u"junk.qdd")), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(file, "MZ not really", 13, &written, nullptr);
  CloseHandle(file);
  const Case cases[] = {
      {"second module fails Initialise", ExtensionFile("failing.qdd")},
      {"reports -1 modules", ExtensionFile("refusing.qdd")},
      {"hands out a null module", ExtensionFile("null.qdd")},
      {"no extension exports", BuildFile(PARLO_LOCK_LIBRARY)},
      {"not a library", junk.File(u"junk.qdd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder one{L"parlo_extension_case"};
    ASSERT_TRUE(one.Put(c.source, u"0.qdd"));
    EXPECT_FALSE(LoadExtensionLibrary(bridge, one.File(u"0.qdd")));
    EXPECT_FALSE(LoadExtensionLibraries(bridge, one.path()));
    EXPECT_TRUE(bridge.Modules().empty());
    EXPECT_FALSE(Loaded(one.File(u"0.qdd")));
    EXPECT_FALSE(thread->Running());
  }
}

// The files after a failing one are not tried; those before it stay loaded.
TEST_F(ExtensionLibraryTest, LoadingStopsAtTheFirstFailingFile) {
  ASSERT_TRUE(folder.Put(ExtensionFile("sample.qdd"), u"a.qdd"));
  ASSERT_TRUE(folder.Put(ExtensionFile("failing.qdd"), u"b.qdd"));
  ASSERT_TRUE(folder.Put(ExtensionFile("empty.qdd"), u"c.qdd"));
  Names order;
  ASSERT_TRUE(FindFiles(folder.path() + u"\\*.qdd", order));
  ASSERT_EQ(order.size(), 3u);

  EXPECT_FALSE(LoadExtensionLibraries(bridge, folder.path()));
  bool failed = false;
  for (const auto& name : order) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(Loaded(folder.File(name)), !failed && name != u"b.qdd");
    failed = failed || name == u"b.qdd";
  }
  EXPECT_FALSE(thread->Running());
}

TEST_F(ExtensionLibraryTest, LibraryWithoutModulesStaysUntilShutdown) {
  ASSERT_TRUE(folder.Put(ExtensionFile("empty.qdd"), u"0.qdd"));
  EXPECT_TRUE(LoadExtensionLibraries(bridge, folder.path()));
  EXPECT_TRUE(bridge.Modules().empty());
  EXPECT_TRUE(Loaded(folder.File(u"0.qdd")));
  EXPECT_TRUE(thread->Running());
  bridge.Shutdown();
  EXPECT_FALSE(Loaded(folder.File(u"0.qdd")));
}

TEST_F(ExtensionLibraryTest, FolderWithoutLibrariesStartsNoThread) {
  EXPECT_FALSE(LoadExtensionLibraries(bridge, folder.path()));
  CreateDirectoryW(Wide(folder.File(u"folder.qdd")), nullptr);  // only ordinary files count
  EXPECT_FALSE(LoadExtensionLibraries(bridge, folder.path()));
  EXPECT_FALSE(thread->Running());
}

// Extension modules are registered before the built-in ones, so the first registration of a name
// wins for them; between two libraries, the one loaded first.
TEST_F(ExtensionLibraryTest, FirstRegistrationOfANameWins) {
  ASSERT_TRUE(folder.Put(ExtensionFile("application.qdd"), u"first.qdd"));
  ASSERT_TRUE(folder.Put(ExtensionFile("application.qdd"), u"second.qdd"));
  ASSERT_TRUE(LoadExtensionLibrary(bridge, folder.File(u"first.qdd")));
  ASSERT_TRUE(LoadExtensionLibrary(bridge, folder.File(u"second.qdd")));
  // The built-in module, registered later by the start, as the application object does.
  ScriptedModule builtIn{u"qov.Application"};
  builtIn.Add(u"getVersion", u"built-in");
  bridge.RegisterModule(u"qov.Application", &builtIn);

  EXPECT_EQ(Call(u"qov.Application.getVersion"), u"extension");
  HMODULE owner = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(bridge.Modules().at(u"qov.Application")), &owner));
  EXPECT_EQ(owner, GetModuleHandleW(Wide(folder.File(u"first.qdd"))));
}

}  // namespace
}  // namespace parlo

// The binary contract as a separately built library sees it: the sample extension, loaded with
// LoadLibraryW, reports where its compilation put every form operation, and its module and method
// objects are called through bare table positions. Every position is written out here, so moving
// any operation in the public header fails this test.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "bridge/argument_list.h"
#include "bridge/tests/fakes.h"
#include "modules/tests/extension_test_files_win.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Checks a binary layout from both sides of a library boundary: slot numbers and field offsets are
// literals here, while the sample library answers from its own compiled code. The fixture loads
// the library, takes its single module as an untyped pointer and starts it; each test then finds
// methods by name and runs them with a form. That form is an object built on this side, so the
// last test covers calls in the opposite direction. The module must be started before methods can
// be found, and shut down before the library holding its code is freed.
struct Slot {
  int position;
  std::u16string_view name;
};

// FormInterface, slot by slot.
constexpr Slot kFormSlots[] = {
    {0, u"Destroy"},
    {1, u"GetId"},
    {2, u"GetWindow"},
    {3, u"GetInstance"},
    {4, u"GetPlayerWindow"},
    {5, u"IsTopmost"},
    {6, u"GetSettingsTitle"},
    {7, u"SetShapeFromFileAt"},
    {8, u"CallMovieFunction"},
    {9, u"CallMovieFunctionAgain"},
    {10, u"SetSizeLimits"},
    {11, u"DisableFileDrop"},
    {12, u"EnableFileDrop"},
    {13, u"GotoFrame"},
    {14, u"GotoLabel"},
    {15, u"Hide"},
    {16, u"ClearShape"},
    {17, u"SetTitleBarHidden"},
    {18, u"Maximize"},
    {19, u"Minimize"},
    {20, u"Restore"},
    {21, u"FocusPlayer"},
    {22, u"SetStatusText"},
    {23, u"Shake"},
    {24, u"Show"},
    {25, u"Reserved25"},
    {26, u"MoveToMonitor"},
    {27, u"SetShapeFromFile"},
    {28, u"ShowModal"},
    {29, u"ShowStatusBar"},
    {30, u"StartDrag"},
    {31, u"StopDrag"},
    {32, u"HideStatusBar"},
    {33, u"GetAlpha"},
    {34, u"SetAlpha"},
    {35, u"SetBaseURL"},
    {36, u"SetBgColor"},
    {37, u"GetHeight"},
    {38, u"SetHeight"},
    {39, u"Reserved39"},
    {40, u"SetTitle"},
    {41, u"SetTitleUnicode"},
    {42, u"GetTitle"},
    {43, u"IsVisible"},
    {44, u"SetVisible"},
    {45, u"GetWidth"},
    {46, u"SetWidth"},
    {47, u"GetWindowState"},
    {48, u"GetX"},
    {49, u"SetX"},
    {50, u"GetY"},
    {51, u"SetY"},
    {52, u"ShowMaxButton"},
    {53, u"ShowMinButton"},
    {54, u"ShowSysButton"},
    {55, u"Close"},
    {56, u"SetStyle"},
    {57, u"Reserved57"},
    {58, u"SetLeftMouseButton"},
    {59, u"SetMiddleMouseButton"},
    {60, u"SetRightMouseButton"},
    {61, u"SetVariable"},
    {62, u"SetScaleModeNumber"},
    {63, u"SetAlignMode"},
    {64, u"GetVariable"},
    {65, u"LoadMovie"},
    {66, u"PutBaseURL"},
    {67, u"PutVariable"},
    {68, u"EnableExitHandler"},
    {69, u"AddMainMenuSeparator"},
    {70, u"AddMainMenu"},
    {71, u"AddMainMenuItem"},
    {72, u"CheckMainMenuItem"},
    {73, u"EnableMainMenuItem"},
    {74, u"ShowMainMenuItem"},
    {75, u"RemoveMainMenu"},
    {76, u"RemoveMainMenuItem"},
    {77, u"SetMainMenuMode"},
    {78, u"HideTrayIcon"},
    {79, u"AddTrayMenuSeparator"},
    {80, u"AddTrayMenuItem"},
    {81, u"CheckTrayMenuItem"},
    {82, u"EnableTrayMenuItem"},
    {83, u"ShowTrayMenuItem"},
    {84, u"RemoveTrayMenuItem"},
    {85, u"SetTrayIcon"},
    {86, u"ShowTrayBalloon"},
    {87, u"ShowTrayIcon"},
    {88, u"SetTrayMenuMode"},
    {89, u"SetTrayTip"},
    {90, u"DisableContextMenu"},
    {91, u"EnableContextMenu"},
    {92, u"AddContextMenuSeparator"},
    {93, u"AddContextMenuItem"},
    {94, u"CheckContextMenuItem"},
    {95, u"EnableContextMenuItem"},
    {96, u"ShowContextMenuItem"},
    {97, u"RemoveContextMenuItem"},
    {98, u"SetContextMenuMode"},
    {99, u"GetAppTrayMenuMode"},
    {100, u"SetAppTrayMenuMode"},
    {101, u"GetAppContextMenuMode"},
    {102, u"SetAppContextMenuMode"},
    {103, u"SetMouseMoveExits"},
    {104, u"SetKeyPressExits"},
    {105, u"InvokeXml"},
    {106, u"SetCallVariable"},
};

// RuntimeModule and RuntimeMethod.
enum ModuleSlot {
  // These values are indexes into the object's virtual table, handed to CallSlot, so they change
  // only if the public contract itself changes.
  kModuleDestroy = 0,
  kInitialise = 1,
  kShutdown = 2,
  kFindMethod = 3,
  kPoll = 4,
  kRegisterMethod = 5
};
enum MethodSlot { kMethodDestroy = 0, kInvoke = 1, kGetName = 2, kIsRaw = 3, kInvokeRaw = 4 };

// Calls entry slot of an object's virtual table with the object as "this". The cast hides the real
// signature from the compiler, so Result and the deduced Args must match the operation exactly;
// this is why callers convert arguments first, such as args.size() to a 32-bit integer.
template <class Result, class... Args>
Result CallSlot(void* object, int slot, Args... args) {
  using Fn = Result(__attribute__((thiscall))*)(void*, Args...);
  // The object begins with the address of its table, so the first pointer read from it leads to
  // the entries.
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

std::u16string Text(const ExtChar* text) { return std::u16string(FromExt(text)); }

// Runs a library method the way the runtime does, with a form, an argument count and an array of
// texts. Callers copy the returned text at once through Text, so nothing here keeps or frees the
// library's pointer.
const ExtChar* InvokeRaw(void* method, FormInterface& form, std::initializer_list<const ExtChar*> args) {
  std::vector<const ExtChar*> array(args);
  // The closing null is not counted: {L"a", L"b"} gives a count of 2 and three pointers. With no
  // arguments the array still has one element, so its address is valid.
  array.push_back(nullptr);
  return CallSlot<const ExtChar*>(method, kInvokeRaw, &form, static_cast<std::int32_t>(args.size()),
                                  static_cast<const ExtChar* const*>(array.data()));
}

// A method of the test's own, handed to the library's module: the library ends it through slot 0.
class OwnMethod final : public ScriptedMethod {
 public:
  // Keeps a reference to the caller's flag, so the flag must outlive the object.
  explicit OwnMethod(bool& destroyed) : ScriptedMethod(u"own", u"mine", true), destroyed_(destroyed) {}
  // Runs when the library calls slot 0. The delete happens in the code that made the object with
  // new, so the library never has to free memory from another heap.
  void Destroy() override {
    // Set before the delete, since destroyed_ is a member and cannot be used once the object is
    // gone.
    destroyed_ = true;
    delete this;
  }

 private:
  bool& destroyed_;
};

class ExtensionAbiTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs, possibly with library_ or
  // module_ null.
  void SetUp() override {
    library_ = LoadLibraryW(Wide(ExtensionFile("sample.qdd")));
    ASSERT_NE(library_, nullptr);
    auto count = reinterpret_cast<std::int32_t(__cdecl*)()>(GetProcAddress(library_, "GetNumPlugins"));
    auto instance = reinterpret_cast<void*(__cdecl*)(std::int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(library_, "GetPluginInstance")));
    // Both exports are checked before either is called, as a call through a null pointer would
    // crash the whole test program. One module is reported, so 0 is the only index asked for.
    ASSERT_TRUE(count && instance);
    ASSERT_EQ(count(), 1);
    module_ = instance(0);
    ASSERT_NE(module_, nullptr);
    ASSERT_TRUE(CallSlot<bool>(module_, kInitialise));
  }
  void TearDown() override {
    // Shutdown runs code inside the library and so has to come before FreeLibrary unmaps it. A
    // null module_ means that SetUp failed early or that the test has already destroyed the
    // module.
    if (module_) CallSlot<void>(module_, kShutdown);
    if (library_) FreeLibrary(library_);
  }
  // Gives the library's own method object, or null for an unknown name. The comparison is
  // case-sensitive: "echo" is found and "Echo" is not.
  void* Method(const ExtChar* name) { return CallSlot<void*>(module_, kFindMethod, name); }
  // Reads a text in place inside the module object. The offset counts bytes, not characters, hence
  // the step through a char pointer.
  std::u16string Field(std::size_t offset) {
    return Text(reinterpret_cast<const ExtChar*>(static_cast<const char*>(module_) + offset));
  }

  HMODULE library_ = nullptr;
  void* module_ = nullptr;
  FakeForm form_;
};

TEST_F(ExtensionAbiTest, EveryFormOperationSitsAtItsPublishedSlot) {
  // Guards the table itself: positions 0 to 106 make 107 rows, so a row lost in an edit cannot
  // silently go untested.
  ASSERT_EQ(std::size(kFormSlots), 107u);
  void* slotOf = Method(L"slotOf");
  ASSERT_NE(slotOf, nullptr);
  for (const Slot& slot : kFormSlots) {
    // A string_view does not promise a terminating null, and the library receives a bare pointer,
    // so the name is copied into a string that has one.
    const std::u16string name(slot.name);
    // For the row {40, "SetTitle"} the library receives "SetTitle" and must answer the text "40".
    EXPECT_EQ(Text(InvokeRaw(slotOf, form_, {ToExt(name)})), DecimalText(slot.position))
        << std::string(name.begin(), name.end());
  }
  // An unknown name answers -1, which equals no position in the table, so a match above means the
  // library knows the name.
  EXPECT_EQ(Text(InvokeRaw(slotOf, form_, {L"NoSuchOperation"})), u"-1");
}

TEST_F(ExtensionAbiTest, ModuleAndMethodOperationsSitAtTheirSlots) {
  // The module's fields where the runtime reads them.
  EXPECT_EQ(Field(4), u"Parlo examples");
  // The offsets are 520 bytes apart, room for 260 two-byte characters: 4 + 520 = 524 and 524 + 520
  // = 1044.
  EXPECT_EQ(Field(524), u"1.0.0");
  EXPECT_EQ(Field(1044), u"qov.Extensions.Sample");

  void* echo = Method(L"echo");
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(Method(L"Echo"), nullptr);
  EXPECT_EQ(Text(CallSlot<const ExtChar*>(echo, kGetName)), u"echo");
  EXPECT_TRUE(CallSlot<bool>(echo, kIsRaw));
  EXPECT_EQ(Text(InvokeRaw(echo, form_, {L"a", L"b"})), u"a,b");
  EXPECT_EQ(Text(InvokeRaw(echo, form_, {})), u"");

  // No command thread runs in this test, so the count of 2 read below comes from these two calls
  // alone.
  CallSlot<void>(module_, kPoll);
  CallSlot<void>(module_, kPoll);
  EXPECT_EQ(Text(InvokeRaw(Method(L"polls"), form_, {})), u"2");

  bool destroyed = false;
  auto* own = new OwnMethod(destroyed);
  // Registering hands the object over to the module, so the test does not delete it. The cast
  // matters because CallSlot deduces its parameter types, and would otherwise pass an OwnMethod
  // pointer where the slot takes its base.
  CallSlot<void>(module_, kRegisterMethod, static_cast<RuntimeMethod*>(own));
  EXPECT_EQ(Method(L"own"), own);
  CallSlot<void>(module_, kShutdown);  // ends every method through its slot 0
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Method(L"echo"), nullptr);

  ASSERT_TRUE(CallSlot<bool>(module_, kInitialise));  // a shut-down module starts again
  EXPECT_NE(Method(L"echo"), nullptr);
  CallSlot<void>(module_, kModuleDestroy);  // shuts down and frees the table: nothing is found after
  EXPECT_EQ(Method(L"echo"), nullptr);
  // Keeps TearDown from shutting down a module that no longer exists; the library is still freed.
  module_ = nullptr;
}

TEST_F(ExtensionAbiTest, LibraryCallsTheFormThroughItsSlots) {
  // Each override leaves its own trace, so a call that lands in a wrong slot shows up as a missing
  // title, tip or flag.
  struct Form final : FakeForm {
    void SetTitle(const ExtChar* t) override { title = Text(t); }
    // Comes back from the library as the text "321", which shows that a return value also crosses
    // the boundary intact.
    std::int32_t GetWidth() override { return 321; }
    void SetTrayTip(const ExtChar* t) override { tip = Text(t); }
    void ShowTrayIcon() override { trayShown = true; }
    std::u16string title, tip;
    bool trayShown = false;
  } form;
  InvokeRaw(Method(L"setTitle"), form, {L"Title"});
  InvokeRaw(Method(L"setTrayTip"), form, {L"Tip"});
  InvokeRaw(Method(L"showTrayIcon"), form, {});
  EXPECT_EQ(Text(InvokeRaw(Method(L"getWidth"), form, {})), u"321");
  EXPECT_EQ(form.title, u"Title");
  EXPECT_EQ(form.tip, u"Tip");
  EXPECT_TRUE(form.trayShown);
}

}  // namespace
}  // namespace parlo

// Test doubles for the bridge's collaborators: forms, players, sinks, system values and modules.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/argument_list.h"
#include "bridge/command_bridge.h"
#include "bridge/diagnostics.h"
#include "bridge/player_operations.h"
#include "bridge/system_values.h"
#include "parlo/extension.h"

namespace parlo::testing {

// A form that does nothing; tests set its data members and the id it reports.
class FakeForm : public FormInterface {
 public:
  // The name and the player flag are data members inherited from FormInterface, so they are
  // assigned in the body and not in an initialiser list.
  explicit FakeForm(std::u16string_view formName = u"", bool transparent = false) {
    AssignText(name, formName);
    transparentPlayer = transparent;
  }
  void Destroy() override {}
  // Reads the id field at each call, so a test can change the id after the form has been
  // registered.
  std::int32_t GetId() override { return id; }
  // The handles are null: there is no real window behind this form, and code that needs one cannot
  // be tested with it.
  WindowHandle GetWindow() override { return nullptr; }
  InstanceHandle GetInstance() override { return nullptr; }
  WindowHandle GetPlayerWindow() override { return nullptr; }
  bool IsTopmost() override { return false; }
  const ExtChar* GetSettingsTitle() override { return ToExt(u""); }
  // Apart from GetId, integer results here are a fixed 0 and bool results a fixed false. Nothing
  // is recorded either, so a test cannot tell from this form whether one of these methods was
  // called.
  std::int32_t SetShapeFromFileAt(const ExtChar*, const ExtChar*, const ExtChar*) override { return 0; }
  void CallMovieFunction(const ExtChar*, const ExtChar*, const ExtChar*) override {}
  void CallMovieFunctionAgain(const ExtChar*, const ExtChar*, const ExtChar*) override {}
  void SetSizeLimits(const ExtChar*, const ExtChar*, const ExtChar*, const ExtChar*) override {}
  void DisableFileDrop() override {}
  void EnableFileDrop() override {}
  void GotoFrame(const ExtChar*) override {}
  void GotoLabel(const ExtChar*) override {}
  void Hide() override {}
  std::int32_t ClearShape() override { return 0; }
  void SetTitleBarHidden(const ExtChar*) override {}
  void Maximize() override {}
  void Minimize() override {}
  void Restore() override {}
  void FocusPlayer() override {}
  void SetStatusText(const ExtChar*) override {}
  std::int32_t Shake(const ExtChar*) override { return 0; }
  void Show() override {}
  // The reserved slots are overridden like the rest. Since each method is marked override, a
  // changed signature in FormInterface stops the build here instead of leaving a stray method
  // behind.
  void Reserved25() override {}
  std::int32_t MoveToMonitor(const ExtChar*) override { return 0; }
  std::int32_t SetShapeFromFile(const ExtChar*) override { return 0; }
  const ExtChar* ShowModal() override { return ToExt(u""); }
  void ShowStatusBar() override {}
  void StartDrag() override {}
  void StopDrag() override {}
  void HideStatusBar() override {}
  std::int32_t GetAlpha() override { return 0; }
  bool SetAlpha(const ExtChar*) override { return false; }
  std::int32_t SetBaseURL(const ExtChar*) override { return 0; }
  std::int32_t SetBgColor(const ExtChar*) override { return 0; }
  std::int32_t GetHeight() override { return 0; }
  void SetHeight(const ExtChar*) override {}
  bool Reserved39() override { return false; }
  void SetTitle(const ExtChar*) override {}
  void SetTitleUnicode(const ExtChar*) override {}
  const ExtChar* GetTitle() override { return ToExt(u""); }
  bool IsVisible() override { return false; }
  void SetVisible(const ExtChar*) override {}
  std::int32_t GetWidth() override { return 0; }
  void SetWidth(const ExtChar*) override {}
  const ExtChar* GetWindowState() override { return ToExt(u""); }
  std::int32_t GetX() override { return 0; }
  void SetX(const ExtChar*) override {}
  std::int32_t GetY() override { return 0; }
  void SetY(const ExtChar*) override {}
  void ShowMaxButton(bool) override {}
  void ShowMinButton(bool) override {}
  void ShowSysButton(bool) override {}
  void Close() override {}
  void SetStyle(const ExtChar*) override {}
  void Reserved57() override {}
  void SetLeftMouseButton(const ExtChar*) override {}
  void SetMiddleMouseButton(const ExtChar*) override {}
  void SetRightMouseButton(const ExtChar*) override {}
  void SetVariable(const ExtChar*, const ExtChar*) override {}
  bool SetScaleModeNumber(std::int32_t) override { return false; }
  bool SetAlignMode(std::int32_t) override { return false; }
  const ExtChar* GetVariable(const ExtChar*) override { return ToExt(u""); }
  bool LoadMovie(std::int32_t, const ExtChar*) override { return false; }
  bool PutBaseURL(const ExtChar*) override { return false; }
  bool PutVariable(const ExtChar*, const ExtChar*) override { return false; }
  void EnableExitHandler() override {}
  void AddMainMenuSeparator(const ExtChar*) override {}
  void AddMainMenu(const ExtChar*) override {}
  void AddMainMenuItem(const ExtChar*, const ExtChar*) override {}
  void CheckMainMenuItem(const ExtChar*, const ExtChar*, bool) override {}
  void EnableMainMenuItem(const ExtChar*, const ExtChar*, bool) override {}
  void ShowMainMenuItem(const ExtChar*, const ExtChar*, bool) override {}
  void RemoveMainMenu(const ExtChar*) override {}
  void RemoveMainMenuItem(const ExtChar*, const ExtChar*) override {}
  void SetMainMenuMode(const ExtChar*) override {}
  void HideTrayIcon() override {}
  void AddTrayMenuSeparator() override {}
  void AddTrayMenuItem(const ExtChar*) override {}
  void CheckTrayMenuItem(const ExtChar*, bool) override {}
  void EnableTrayMenuItem(const ExtChar*, bool) override {}
  void ShowTrayMenuItem(const ExtChar*, bool) override {}
  void RemoveTrayMenuItem(const ExtChar*) override {}
  void SetTrayIcon(const ExtChar*) override {}
  void ShowTrayBalloon(const ExtChar*, const ExtChar*, const ExtChar*, std::int32_t,
                       const ExtChar*) override {}
  void ShowTrayIcon() override {}
  void SetTrayMenuMode(const ExtChar*) override {}
  void SetTrayTip(const ExtChar*) override {}
  void DisableContextMenu() override {}
  void EnableContextMenu() override {}
  void AddContextMenuSeparator() override {}
  void AddContextMenuItem(const ExtChar*) override {}
  void CheckContextMenuItem(const ExtChar*, bool) override {}
  void EnableContextMenuItem(const ExtChar*, bool) override {}
  void ShowContextMenuItem(const ExtChar*, bool) override {}
  void RemoveContextMenuItem(const ExtChar*) override {}
  void SetContextMenuMode(const ExtChar*) override {}
  const ExtChar* GetAppTrayMenuMode() override { return ToExt(u""); }
  void SetAppTrayMenuMode(const ExtChar*) override {}
  const ExtChar* GetAppContextMenuMode() override { return ToExt(u""); }
  void SetAppContextMenuMode(const ExtChar*) override {}
  void SetMouseMoveExits(bool) override {}
  void SetKeyPressExits(bool) override {}
  bool InvokeXml(const ExtChar*) override { return false; }
  bool SetCallVariable(const ExtChar*, const ExtChar*) override { return false; }

  std::int32_t id = 0;
};

// One player operation flattened to text. Operations with a single argument leave second empty.
// The defaulted comparison covers all three strings, so comparing two lists of calls checks
// operation, arguments and order at once.
struct PlayerCall {
  std::u16string operation, first, second;
  bool operator==(const PlayerCall&) const = default;
};

// Records every player operation in order; the result code is configurable.
class RecordingPlayer : public PlayerOperations {
 public:
  std::int32_t CallFunction(std::u16string_view request, std::u16string& reply,
                            std::size_t capacity) override {
    // The arguments arrive as views, so they are copied into strings that stay readable after the
    // caller's text is gone.
    calls.push_back({u"CallFunction", std::u16string(request), {}});
    replyCapacities.push_back(capacity);
    // The reply is filled whatever result says, so a test with a failing code still hands text
    // back to the caller.
    reply = u"<string>ignored</string>";
    return result;
  }
  std::int32_t SetVariable(std::u16string_view variable, std::u16string_view value) override {
    calls.push_back({u"SetVariable", std::u16string(variable), std::u16string(value)});
    return result;
  }
  std::int32_t SetReturnValue(std::u16string_view value) override {
    calls.push_back({u"SetReturnValue", std::u16string(value), {}});
    return result;
  }

  std::vector<PlayerCall> calls;
  // Grows only with CallFunction, so its indexes match the CallFunction entries in calls and not
  // calls as a whole.
  std::vector<std::size_t> replyCapacities;
  // Returned by all three operations. Setting it to -1, for example, makes each of them report
  // that code, yet the call is still recorded.
  std::int32_t result = 0;
};

class RecordingDebug : public DebugSink {
 public:
  void Write(std::u16string_view text) override { writes.emplace_back(text); }
  // Joins the writes with nothing between them, so a test can check the full text without
  // depending on how it was split: writes of "a" and "b" give "ab".
  std::u16string All() const {
    std::u16string all;
    for (const auto& w : writes) all += w;
    return all;
  }
  std::vector<std::u16string> writes;
};

// The defaulted comparison includes type, so two boxes with the same text and caption but
// different type values are not equal.
struct ShownBox {
  std::u16string text, caption;
  std::uint32_t type;
  bool operator==(const ShownBox&) const = default;
};

// Show only records and returns at once, so a test that triggers a message box does not wait for
// someone to close it.
class RecordingBoxes : public MessageBoxSink {
 public:
  void Show(std::u16string_view text, std::u16string_view caption, std::uint32_t type) override {
    boxes.push_back({std::u16string(text), std::u16string(caption), type});
  }
  std::vector<ShownBox> boxes;
};

// Each method reads its public field at the time of the call, so a test may change a value between
// two calls and the second one sees it.
class FakeSystemValues : public SystemValues {
 public:
  std::u16string ExecutablePath() const override { return executable; }
  int PrimaryScreenWidth() const override { return width; }
  int PrimaryScreenHeight() const override { return height; }
  std::u16string SpecialFolder(int csidl) const override {
    const auto it = folders.find(csidl);
    // A folder the test has not set reads as an empty string. The lookup uses find because
    // operator[] would insert an entry, which a const method cannot do.
    return it == folders.end() ? std::u16string() : it->second;
  }
  std::u16string TempFolder() const override { return temp; }

  std::u16string executable = u"C:\\Apps\\Saver.scr";
  int width = 1280, height = 1024;
  std::map<int, std::u16string> folders;
  std::u16string temp = u"C:\\Temp\\";
};

// A method that answers a fixed text and records the arguments of every call.
class ScriptedMethod : public RuntimeMethod {
 public:
  ScriptedMethod(std::u16string_view methodName, std::u16string_view answer, bool raw = false)
      : name_(methodName), answer_(answer), raw_(raw) {}

  // The returned pointer leads into result, a member inherited from RuntimeMethod, so it outlives
  // this call. The next call assigns result again, so a caller that needs the text longer must
  // copy it.
  const ExtChar* Invoke(FormInterface& form, const ArgumentList& args) override {
    record(form, std::vector<std::u16string>(args.begin(), args.end()), false);
    AssignText(result, answer_);
    return result.c_str();
  }
  const ExtChar* GetName() override { return ToExt(name_); }
  bool IsRaw() override { return raw_; }
  // Reads args[count] as well as the arguments, so a non-null array must have count + 1 entries.
  // With a count of 2, entries 0 and 1 are copied and entry 2 is tested for null.
  const ExtChar* InvokeRaw(FormInterface& form, std::int32_t count, const ExtChar* const* args) override {
    std::vector<std::u16string> copied;
    if (!args) {  // an extension would read through it: note it instead of crashing
      // Leaves arrayGiven and endsInNull both false, which tells this entry apart from a raw call
      // that had an array with no arguments in it.
      calls.push_back({&form, {}, true, false});
      return nullptr;
    }
    for (std::int32_t i = 0; i < count; ++i) copied.emplace_back(FromExt(args[i]));
    record(form, copied, true);
    // This must follow record, because calls.back() is the entry that record has just added.
    calls.back().endsInNull = args[count] == nullptr;
    AssignText(result, answer_);
    return result.c_str();
  }

  // Filled by position, so the order of the fields matters: record gives the first three and
  // leaves the last two at their defaults, while the null-array branch also gives the fourth. The
  // form is kept as a plain pointer, so it must still exist if a test reads through it.
  struct Call {
    FormInterface* form;
    std::vector<std::u16string> args;
    bool raw;
    bool arrayGiven = true;   // raw calls: the argument array pointer was not null
    bool endsInNull = false;  // raw calls: the entry after the last argument is null
  };
  std::vector<Call> calls;

 private:
  void record(FormInterface& form, std::vector<std::u16string> args, bool raw) {
    calls.push_back({&form, std::move(args), raw});
  }
  std::u16string name_, answer_;
  bool raw_;
};

// A module whose methods the test adds; counts polls and shutdowns.
class ScriptedModule : public RuntimeModule {
 public:
  explicit ScriptedModule(std::u16string_view moduleName)
      : RuntimeModule(ToExt(u"Tests"), ToExt(u"1.0.0"), ToExt(std::u16string(moduleName))) {}
  bool Initialise() override { return true; }
  // A plain int, so read it only while no other thread can be polling. A subclass that overrides
  // Poll without calling this one leaves the count at 0.
  void Poll() override { ++polls; }
  void Shutdown() override {
    ++shutdowns;
    // Counting comes on top of the base class shutdown and does not replace it, so the module
    // still goes through its normal end.
    RuntimeModule::Shutdown();
  }
  // The object registered is also the one returned, so a test can call Add first, let the bridge
  // invoke the method, and then read its calls through this pointer.
  ScriptedMethod* Add(std::u16string_view methodName, std::u16string_view answer, bool raw = false) {
    auto* method = new ScriptedMethod(methodName, answer, raw);
    RegisterMethod(method);
    return method;
  }
  int polls = 0;
  int shutdowns = 0;
};

// The runtime side of the worked getEnvVar call: form 0 named "main" and a qov.Application whose
// getEnvVar answers C:\Windows in quotes.
struct GetEnvVarRuntime {
  // The members are initialised before this body runs, so the form is named and getEnvVar already
  // added when the bridge gets their addresses. Those addresses point into this object, so it must
  // stay in place while the bridge may use them.
  explicit GetEnvVarRuntime(CommandBridge& bridge) {
    bridge.RegisterForm(0, &form);
    bridge.RegisterModule(u"qov.Application", &application);
  }
  FakeForm form{u"main"};
  ScriptedModule application{u"qov.Application"};
  // Must stay declared after application, because members are initialised in declaration order and
  // this initialiser calls Add on it.
  ScriptedMethod* getEnvVar = application.Add(u"getEnvVar", u"\"C:\\Windows\"");
};

// Fits GetEnvVarRuntime: the first string element, 0, selects the form it registers, and the
// second is the argument text. That text is still escaped; unescaped it reads <{parlo}>PATH.
inline constexpr std::u16string_view kGetEnvVarRequest =
    u"<invoke name=\"qov.Application.getEnvVar\" returntype=\"xml\"><arguments><string>0</string>"
    u"<string>&lt;{parlo}&gt;PATH</string></arguments></invoke>";

}  // namespace parlo::testing

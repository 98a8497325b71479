// Test doubles for what the built-in modules call: a form, the application, the tray and the
// system. Every call they take is written to one shared log, in order, so a test sees exactly
// what a method did (and that a method with too few arguments did nothing).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bridge/tests/fakes.h"
#include "modules/module_services.h"
#include "package/scramble.h"
#include "support/file_stream.h"
#include "support/text_conversion.h"

namespace parlo::testing {

using Log = std::vector<std::u16string>;

// Makes an owned copy, so a log line or a result stays valid after the caller's buffer is gone.
inline std::u16string Text(const ExtChar* text) { return std::u16string(FromExt(text)); }

// Actions are logged with the form's id in front, so Hide on form 0 gives "form0.Hide", while
// GetWindow and GetWindowState answer without leaving a line. The log is held by reference and
// must outlive the form.
class LoggingForm : public FakeForm {
 public:
  // The id is a member of the base class, so it can be set in the body but not in the initialiser
  // list.
  LoggingForm(Log& log, std::int32_t formId, std::u16string_view formName) : FakeForm(formName), log_(log) {
    id = formId;
  }
  // The handle is made up from the id, 0x100 for form 0 and 0x102 for form 2. It is not null even
  // for id 0, so code that checks for an owner window sees one, but it names no real window.
  WindowHandle GetWindow() override { return reinterpret_cast<WindowHandle>(std::intptr_t{0x100 + id}); }
  void Hide() override { Note(u"Hide"); }
  void Maximize() override { Note(u"Maximize"); }
  void Minimize() override { Note(u"Minimize"); }
  void Restore() override { Note(u"Restore"); }
  // The comma operator logs first and then yields the 0 to return; InvokeXml and SetCallVariable
  // use the same form to answer true.
  std::int32_t Shake(const ExtChar* count) override { return Note(u"Shake " + Text(count)), 0; }
  void EnableExitHandler() override { Note(u"EnableExitHandler"); }
  // The pointer leads into windowState, so it holds only until a test changes that field.
  const ExtChar* GetWindowState() override { return ToExt(windowState); }
  void SetMouseMoveExits(bool on) override {
    Note(on ? u"SetMouseMoveExits true" : u"SetMouseMoveExits false");
  }
  void SetKeyPressExits(bool on) override { Note(on ? u"SetKeyPressExits true" : u"SetKeyPressExits false"); }
  bool InvokeXml(const ExtChar* request) override { return Note(u"InvokeXml " + Text(request)), true; }
  // The function name and the joined arguments are separated by one space, as in
  // "form0.SetCallVariable onAppTimer2 0". The timer tests cut their tick numbers out of lines of
  // this shape, so a change here breaks them.
  bool SetCallVariable(const ExtChar* fn, const ExtChar* joined) override {
    return Note(u"SetCallVariable " + Text(fn) + u" " + Text(joined)), true;
  }

  std::u16string windowState = u"normal";

 private:
  void Note(std::u16string what) { log_.push_back(u"form" + DecimalText(id) + u"." + what); }
  Log& log_;
};

// Queries are answered silently from the public fields, which a test sets as it needs; commands
// change no field and just add a line to the log.
class FakeApplication : public ModuleApplication {
 public:
  explicit FakeApplication(Log& log) : log_(log) {}
  FormInterface* MainForm() override { return mainForm; }
  std::int32_t FormCounter() const override { return formCounter; }
  // The seven arguments are logged in order with single spaces between them, so an empty style
  // leaves a trailing space in the line. The answer is createFormResult, which lets a test play a
  // failed creation.
  bool CreateForm(std::u16string_view name, std::u16string_view movie, std::int32_t x, std::int32_t y,
                  std::int32_t w, std::int32_t h, std::u16string_view style) override {
    log_.push_back(u"CreateForm " + std::u16string(name) + u" " + std::u16string(movie) + u" " +
                   DecimalText(x) + u" " + DecimalText(y) + u" " + DecimalText(w) + u" " + DecimalText(h) +
                   u" " + std::u16string(style));
    return createFormResult;
  }
  std::u16string GetProjectString(std::u16string_view name) const override { return Lookup(strings, name); }
  std::u16string GetProjectVariable(std::u16string_view name) const override {
    return Lookup(variables, name);
  }
  std::int32_t GetApplicationType() const override { return applicationType; }
  void SetTitle(std::u16string_view t) override { log_.push_back(u"SetTitle " + std::u16string(t)); }
  std::u16string Title() const override { return title; }
  void Exit(std::int32_t code) override { log_.push_back(u"Exit " + DecimalText(code)); }
  void HideMainForm() override { log_.push_back(u"HideMainForm"); }
  void SetTopmost(bool on) override { log_.push_back(on ? u"SetTopmost true" : u"SetTopmost false"); }
  std::u16string GetExecutablePath() const override { return u"C:\\Apps\\Saver.scr"; }
  std::u16string GetExecutableName() const override { return u"Saver.scr"; }
  void SetModalResult(std::u16string_view t) override {
    log_.push_back(u"SetModalResult " + std::u16string(t));
  }
  // This hands out the live map, so a test may fill it after the module has been built, as the
  // library fixtures do in SetUp.
  const ProjectPackage::BlobMap& EmbeddedFiles() const override { return files; }

  // Null until a test points it at a form; the form stays owned by the test.
  FormInterface* mainForm = nullptr;
  std::int32_t formCounter = 0;
  bool createFormResult = true;
  std::int32_t applicationType = 1;
  std::u16string title = u"Saver";
  std::map<std::u16string, std::u16string> strings, variables;
  ProjectPackage::BlobMap files;

 private:
  // A missing name gives kNotFoundText rather than an empty string, so it can be told from a name
  // stored with an empty value. The view is copied into a string because this map's find takes its
  // own key type.
  static std::u16string Lookup(const std::map<std::u16string, std::u16string>& m, std::u16string_view name) {
    const auto it = m.find(std::u16string(name));
    return it == m.end() ? std::u16string(kNotFoundText) : it->second;
  }
  Log& log_;
};

class FakeTray : public TrayOperations {
 public:
  explicit FakeTray(Log& log) : log_(log) {}
  void Minimize(std::int32_t formId) override { log_.push_back(u"Tray.Minimize " + DecimalText(formId)); }
  void Restore() override { log_.push_back(u"Tray.Restore"); }
  void SetMinimizeToTray(bool on) override {
    log_.push_back(on ? u"Tray.ToTray true" : u"Tray.ToTray false");
  }

 private:
  Log& log_;
};

// Nothing here touches the real system. Environment writes are logged but not stored, so reading a
// variable after setting it still gives what the environment map holds.
class FakeSystem : public SystemAccess {
 public:
  explicit FakeSystem(Log& log) : log_(log) {}
  std::vector<std::u16string> CommandLineArguments() override { return commandLine; }
  // An unset variable and one set to an empty text give the same answer.
  std::u16string EnvironmentVariable(std::u16string_view name) override {
    const auto it = environment.find(std::u16string(name));
    return it == environment.end() ? std::u16string() : it->second;
  }
  void SetEnvironmentValue(std::u16string_view name, std::u16string_view value) override {
    log_.push_back(u"SetEnv " + std::u16string(name) + u"=" + std::u16string(value));
  }
  std::u16string CurrentDirectory() override { return currentDirectory; }
  void Sleep(std::int32_t ms) override { log_.push_back(u"Sleep " + DecimalText(ms)); }
  void Speak(std::u16string_view text) override { log_.push_back(u"Speak " + std::u16string(text)); }
  // Text "hi" with document name "Saver", no dialog and no owner is logged as "Print hi doc=Saver
  // silent"; an owner adds " owned" at the end.
  void Print(const PrintRequest& r) override {
    log_.push_back(u"Print " + r.text + u" doc=" + r.documentName + (r.showDialog ? u" dialog" : u" silent") +
                   (r.owner ? u" owned" : u""));
  }
  // Returns at once with boxAnswer, so a test chooses the button beforehand. The type is logged as
  // a decimal number.
  int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                     WindowHandle owner) override {
    log_.push_back(u"Box " + std::u16string(text) + u" | " + std::u16string(caption) + u" | " +
                   DecimalText(type) + (owner ? u" owned" : u""));
    return boxAnswer;
  }
  // One style stands for all windows, as the handle is ignored; SetWindowStyle updates it, so a
  // later read sees the change.
  std::uint32_t WindowStyle(WindowHandle) override { return style; }
  void SetWindowStyle(WindowHandle, std::uint32_t s) override {
    style = s;
    log_.push_back(u"SetStyle " + DecimalText(s));
  }
  void PlaceTopmost(WindowHandle, bool on, bool frame) override {
    log_.push_back(std::u16string(u"Topmost ") + (on ? u"on" : u"off") + (frame ? u" frame" : u""));
  }

  std::vector<std::u16string> commandLine;
  std::map<std::u16string, std::u16string> environment;
  std::u16string currentDirectory = u"C:\\Work";
  int boxAnswer = 16;
  std::uint32_t style = 0x00CF0000;  // an overlapped window

 private:
  Log& log_;
};

// The fakes a module test needs, with one log and a bridge of its own.
struct ModuleWorld {
  // Members are built in the order they are declared: the log must come before the fakes that
  // refer to it, and debug and boxes before the bridge.
  Log log;
  FakeApplication app{log};
  FakeTray tray{log};
  FakeSystem system{log};
  RecordingDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge{debug, boxes};
};

// Calls a method of the module by name; a missing method fails the test.
inline std::u16string Invoke(RuntimeModule& module, std::u16string_view method, const ArgumentList& args,
                             FormInterface& form) {
  RuntimeMethod* m = module.FindMethod(ToExt(std::u16string(method)));
  if (!m) {
    // This failure does not stop the test. Without it, the empty string returned below would pass
    // for a method that rightly answered nothing.
    ADD_FAILURE() << "no method of that name";
    return {};
  }
  // The text is copied at once, so the result does not depend on how long the method keeps its
  // buffer.
  return Text(m->Invoke(form, args));
}

// An embedded file of this content, stored as the package stores it.
inline Blob EmbeddedBlob(std::string_view content) {
  // The view's length decides what is stored, so content with a zero byte must be passed as a
  // string built with an explicit length.
  Blob blob{std::vector<std::uint8_t>(content.begin(), content.end())};
  UnscrambleBytes(blob.bytes, ScrambleKind::kFile);  // the scramble is its own inverse
  return blob;
}

// A file's bytes as a string; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
  const auto bytes = ReadWholeFile(path.u16string());
  // A missing file and an empty one look the same here, so tests that expect no file count the
  // folder's entries or ask whether the path exists.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace parlo::testing

// parlo-apidoc: writes the `qov.*` API reference (docs/api.md) from what the runtime itself holds:
// the classes of the schema document and the method tables of the built-in modules. The build runs
// it and a test compares its output with the checked-in file, so the reference cannot drift.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/bridge_text.h"
#include "bridge/command_bridge.h"
#include "bridge/schema_document.h"
#include "bridge/text_tools.h"
#include "modules/built_in_modules.h"
#include "modules/runtime_module.h"
#include "support/text_conversion.h"
#include "tools/apidoc/method_notes.h"

namespace parlo::apidoc {
namespace {

using bridge_text::kClassSeparator;
using bridge_text::kEntryTerminator;
using bridge_text::kItemTerminator;
using bridge_text::kValueSeparator;

// Nothing the generator makes is ever called: the modules only need something to hold.
struct Inert final : DebugSink, MessageBoxSink, ModuleApplication, TrayOperations, SystemAccess, KioskHost {
  void Write(std::u16string_view) override {}
  void Show(std::u16string_view, std::u16string_view, std::uint32_t) override {}
  FormInterface* MainForm() override { return nullptr; }
  std::int32_t FormCounter() const override { return 0; }
  bool CreateForm(std::u16string_view, std::u16string_view, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t, std::u16string_view) override {
    return false;
  }
  std::u16string GetProjectString(std::u16string_view) const override { return {}; }
  std::u16string GetProjectVariable(std::u16string_view) const override { return {}; }
  std::int32_t GetApplicationType() const override { return 0; }
  void SetTitle(std::u16string_view) override {}
  std::u16string Title() const override { return {}; }
  void Exit(std::int32_t) override {}
  void HideMainForm() override {}
  void SetTopmost(bool) override {}
  std::u16string GetExecutablePath() const override { return {}; }
  std::u16string GetExecutableName() const override { return {}; }
  void SetModalResult(std::u16string_view) override {}
  const ProjectPackage::BlobMap& EmbeddedFiles() const override { return files; }
  void Minimize(std::int32_t) override {}
  void Restore() override {}
  void SetMinimizeToTray(bool) override {}
  std::vector<std::u16string> CommandLineArguments() override { return {}; }
  std::u16string EnvironmentVariable(std::u16string_view) override { return {}; }
  void SetEnvironmentValue(std::u16string_view, std::u16string_view) override {}
  std::u16string CurrentDirectory() override { return {}; }
  void Sleep(std::int32_t) override {}
  void Speak(std::u16string_view) override {}
  void Print(const PrintRequest&) override {}
  int ShowMessageBox(std::u16string_view, std::u16string_view, std::uint32_t, WindowHandle) override {
    return 0;
  }
  std::uint32_t WindowStyle(WindowHandle) override { return 0; }
  void SetWindowStyle(WindowHandle, std::uint32_t) override {}
  void PlaceTopmost(WindowHandle, bool, bool) override {}
  // Found with no entry at all: the kiosk methods exist, and nothing calls them.
  bool LoadLockLibrary(LockLibraryEntries&) override { return true; }
  std::u16string TemporaryFolder() override { return {}; }
  void ChangeDirectory(std::u16string_view) override {}

  ProjectPackage::BlobMap files;
};

// The machine the document's machine-dependent rows are shown for.
struct ExampleMachine final : SystemValues {
  std::u16string ExecutablePath() const override { return u"C:\\Savers\\saver.scr"; }
  int PrimaryScreenWidth() const override { return 1920; }
  int PrimaryScreenHeight() const override { return 1080; }
  std::u16string SpecialFolder(int csidl) const override { return u"<CSIDL " + DecimalText(csidl) + u">"; }
  std::u16string TempFolder() const override { return u"C:\\Temp\\"; }
};

// A module that stands for an extension, so the reference shows the entry an extension gets.
struct ExampleExtension final : RuntimeModule {
  ExampleExtension() : RuntimeModule(ToExt(u""), ToExt(u""), ToExt(u"qov.Extensions.Sample")) {}
  bool Initialise() override { return true; }
  void Poll() override {}
};

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

// A table cell: pipes would end the cell, and an empty or blank value would vanish.
std::string Cell(std::u16string_view text) {
  if (text.empty()) return "(empty)";
  if (text.find_first_not_of(u' ') == std::u16string_view::npos) return "` `";
  std::string out = "`";
  for (char c : Utf8(text)) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out + "`";
}

void WriteSchema(std::ostream& out) {
  ModuleRegistry modules;
  ExampleExtension extension;
  modules.emplace(u"qov.Extensions.Sample", &extension);
  const std::u16string doc = SchemaDocument(modules, ExampleMachine{});

  out << "## Classes\n\n"
         "The schema document that `qov.initialise` answers, as the loader's library reads it: every\n"
         "class below becomes an object under `qov` (`qov.Application.Timer`), a class marked\n"
         "*instantiable* becomes a constructor (`new qov.Forms(...)`), and each property is read and\n"
         "written by its access:\n\n"
         "| access | what the library does |\n|---|---|\n"
         "| `ppsv` | a plain value, set once from the document |\n"
         "| `get` | each read calls the method `get<name>` |\n"
         "| `set` | each write calls `set<name>`; a read gives the last answer |\n"
         "| `getset` | reads call `get<name>`, writes `set<name>` |\n"
         "| `@...` | as without the `@`; the property is also a constructor argument, in row order |\n\n"
         "Values that depend on the machine are shown for `C:\\Savers\\saver.scr` on a 1920 x 1080\n"
         "screen; special folders read `<CSIDL n>` followed by a backslash. Every extension module\n"
         "named `qov.Extensions.<Name>` adds a class `Extensions.<Name>` (shown here for\n"
         "`qov.Extensions.Sample`). A class only names things: calls reach the runtime only where a\n"
         "module of that name is registered (below); elsewhere they show a \"RUNTIME ERROR\" box.\n\n";
  for (const std::u16string& entry : TextTools::Split(doc, kEntryTerminator)) {
    if (entry.empty()) continue;
    const std::size_t cut = entry.find(kClassSeparator);
    std::u16string name = entry.substr(0, cut);
    const bool instantiable = name.find(u'@') != std::u16string::npos;
    TextTools::ReplaceAllInPlace(name, u"@", u"");
    out << "### qov." << Utf8(name) << (instantiable ? " (instantiable)" : "") << "\n\n";
    std::vector<std::u16string> rows;
    if (cut != std::u16string::npos)
      for (const std::u16string& row :
           TextTools::Split(entry.substr(cut + kClassSeparator.size()), kItemTerminator))
        if (!row.empty()) rows.push_back(row);
    if (rows.empty()) {
      out << "No properties.\n\n";
      continue;
    }
    out << "| property | type | access | value |\n|---|---|---|---|\n";
    for (const std::u16string& row : rows) {
      std::vector<std::u16string> cols = TextTools::Split(row, kValueSeparator);
      const bool valued = cols.size() > 3;  // a three-column row has no value at all
      cols.resize(4);
      out << "| " << Cell(cols[0]) << " | " << Utf8(cols[1]) << " | `" << Utf8(cols[2]) << "` | "
          << (valued ? Cell(cols[3]) : std::string("none")) << " |\n";
    }
    out << "\n";
  }
}

// Writes the modules; false when a note names a method that no module has.
bool WriteModules(std::ostream& out) {
  Inert inert;
  CommandBridge bridge(inert, inert);
  BuiltInModules built(
      inert, inert, inert, bridge, [](std::int32_t) { return nullptr; }, inert);
  // Every module of any application type, by name, with the types that register it.
  const char* typeNames[] = {"desktop projects (type 0)", "screen savers (type 1)", "kiosks (type 2)"};
  std::map<std::string, std::pair<RuntimeModule*, std::vector<int>>> all;
  for (int type = 0; type < 3; ++type)
    for (RuntimeModule* module : built.ForApplicationType(type)) {
      auto& entry = all[Utf8(FromExt(module->name))];
      entry.first = module;
      entry.second.push_back(type);
    }

  out << "## Modules\n\n"
         "A movie calls a method as `qov.<module>.<method>(arguments...)`; the library sends the call\n"
         "through ExternalInterface and returns the answer (read as JSON when it is JSON, so a quoted\n"
         "answer arrives as a string). Unless said otherwise a method answers nothing, and a method\n"
         "given too few arguments does nothing. A module or method that is not registered shows a\n"
         "box captioned \"RUNTIME ERROR\". Extension libraries add modules of their own\n"
         "(docs/extensions.md).\n\n";
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& [name, entry] : all) {
    const auto& [module, types] = entry;
    module->Initialise();
    std::string where;
    for (std::size_t i = 0; i < types.size(); ++i)
      where += std::string(i ? " and " : "") + typeNames[types[i]];
    if (types.size() == 3) where = "every project";
    out << "### " << name << "\n\nRegistered for " << where << ".\n\n"
        << "| method | arguments and answer |\n|---|---|\n";
    for (const std::u16string& method : MethodNames(*module)) {
      const std::string methodName = Utf8(method);
      seen.insert({name, methodName});
      std::string text;
      for (const MethodNote& note : MethodNotes())
        if (note.module == name && note.method == methodName) text = std::string(note.text);
      out << "| `" << methodName << "` | " << text << " |\n";
    }
    out << "\n";
  }
  bool ok = true;
  for (const MethodNote& note : MethodNotes()) {
    if (seen.count({std::string(note.module), std::string(note.method)})) continue;
    std::cerr << "parlo-apidoc: tools/apidoc/method_notes.cpp: " << note.module << "." << note.method
              << " is no method of the built-in modules\n";
    ok = false;
  }
  return ok;
}

}  // namespace
}  // namespace parlo::apidoc

int main(int argc, char** argv) {
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "-h" || arg == "--help") {
    std::cout << "usage: parlo-apidoc OUT.md\n"
                 "Writes the qov.* API reference from the schema document and the built-in modules'\n"
                 "method tables. Exit codes: 0 written, 1 a method note names no method or OUT cannot\n"
                 "be written, 2 usage.\n";
    return 0;
  }
  if (argc != 2 || arg.empty() || arg[0] == '-') {
    std::cerr << "usage: parlo-apidoc OUT.md (see parlo-apidoc --help)\n";
    return 2;
  }
  std::ostringstream text;
  text << "# The qov.* script API\n\n"
          "<!-- Generated by tools/apidoc from bridge/schema_document.cpp and the modules' method\n"
          "     tables; do not edit. The build writes build/native/docs/api.md and the test\n"
          "     e2e_api_doc fails while this file differs: copy it here after a change. -->\n\n"
          "Movies reach the runtime through the `qov` object that the loader movie's library\n"
          "builds (docs/bridge.md, bridge/loader/). This reference lists what that object holds.\n\n";
  parlo::apidoc::WriteSchema(text);
  if (!parlo::apidoc::WriteModules(text)) return 1;
  std::ofstream out(arg, std::ios::binary);
  out << text.str();
  if (!out.flush()) {
    std::cerr << "parlo-apidoc: cannot write " << arg << "\n";
    return 1;
  }
  return 0;
}

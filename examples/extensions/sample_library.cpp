// The sample extension library: one module, "qov.Extensions.Sample", whose methods echo their
// arguments, tell how often the command thread polled, and work the calling form through its
// operation table (title, width, tray icon and balloon, and the three menus). "slotOf" tells the table
// position this library was compiled with, so that a test can hold every position against the published
// order.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>

#include "examples/extensions/raw_method.h"
#include "examples/extensions/slot_positions.h"

namespace sample {
namespace {

std::wstring Decimal(long long value) {
  wchar_t text[24];
  std::swprintf(text, 24, L"%lld", value);
  return text;
}

class SampleModule final : public parlo::RuntimeModule {
 public:
  SampleModule() : RuntimeModule(L"Parlo examples", L"1.0.0", L"qov.Extensions.Sample") {}

  bool Initialise() override {
    Add(L"echo", [](FormInterface&, const Arguments& args) {
      std::wstring joined;
      for (const auto& arg : args) joined += (joined.empty() ? L"" : L",") + arg;
      return joined;
    });
    Add(L"polls", [this](FormInterface&, const Arguments&) { return Decimal(polls_.load()); });
    Add(L"setTitle", [](FormInterface& form, const Arguments& args) {
      form.SetTitle(args.empty() ? L"" : args[0].c_str());
      return std::wstring();
    });
    Add(L"getWidth", [](FormInterface& form, const Arguments&) { return Decimal(form.GetWidth()); });
    Add(L"setTrayTip", [](FormInterface& form, const Arguments& args) {
      form.SetTrayTip(args.empty() ? L"" : args[0].c_str());
      return std::wstring();
    });
    Add(L"showTrayIcon", [](FormInterface& form, const Arguments&) {
      form.ShowTrayIcon();
      return std::wstring();
    });
    AddMenuMethods();
    Add(L"showTrayBalloon", [](FormInterface& form, const Arguments& args) {
      if (args.size() < 4) return std::wstring();
      form.ShowTrayBalloon(args[0].c_str(), args[1].c_str(), args[2].c_str(),
                           std::wcstol(args[3].c_str(), nullptr, 10),
                           args.size() > 4 ? args[4].c_str() : L"");
      return std::wstring();
    });
    Add(L"slotOf", [](FormInterface&, const Arguments& args) {
      return Decimal(args.empty() ? -1 : FormSlotOf(args[0].c_str()));
    });
    return true;
  }
  void Poll() override { polls_.fetch_add(1); }

 private:
  // The three menus as the movie builds them: main menu (title, item), context and tray menus
  // (item), and each one's delivery mode ("function", "variable" or "frame").
  void AddMenuMethods() {
    using One = void (FormInterface::*)(const ExtChar*);
    const std::pair<const wchar_t*, One> one[] = {
        {L"addMainMenu", &FormInterface::AddMainMenu},
        {L"setMainMenuMode", &FormInterface::SetMainMenuMode},
        {L"addContextMenuItem", &FormInterface::AddContextMenuItem},
        {L"setContextMenuMode", &FormInterface::SetContextMenuMode},
        {L"addTrayMenuItem", &FormInterface::AddTrayMenuItem},
        {L"setTrayMenuMode", &FormInterface::SetAppTrayMenuMode},
    };
    for (const auto& [name, op] : one)
      Add(name, [op](FormInterface& form, const Arguments& args) {
        if (!args.empty()) (form.*op)(args[0].c_str());
        return std::wstring();
      });
    Add(L"addMainMenuItem", [](FormInterface& form, const Arguments& args) {
      if (args.size() >= 2) form.AddMainMenuItem(args[0].c_str(), args[1].c_str());
      return std::wstring();
    });
  }

  void Add(const wchar_t* name, Body body) { RegisterMethod(new RawMethod(name, std::move(body))); }

  std::atomic<long long> polls_{0};
};

SampleModule module;

}  // namespace
}  // namespace sample

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return 1; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t index) {
  return index == 0 ? &sample::module : nullptr;
}

// The sample extension library: one module, "qov.Extensions.Sample", whose methods echo their
// arguments, tell how often the command thread polled, and work the calling form through its
// operation table. "slotOf" tells the table position this library was compiled with, so that a
// test can hold every position against the published order.
#include <atomic>
#include <cstdio>
#include <cstring>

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
    Add(L"slotOf", [](FormInterface&, const Arguments& args) {
      return Decimal(args.empty() ? -1 : FormSlotOf(args[0].c_str()));
    });
    return true;
  }
  void Poll() override { polls_.fetch_add(1); }

 private:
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

// An extension library whose second module cannot start: the runtime drops the whole library,
// the first module included.
#include "examples/extensions/raw_method.h"

namespace sample {
namespace {

class Module final : public parlo::RuntimeModule {
 public:
  Module(const wchar_t* name, bool starts)
      : RuntimeModule(L"Parlo examples", L"1.0.0", name), starts_(starts) {}
  bool Initialise() override {
    RegisterMethod(
        new RawMethod(L"hello", [](FormInterface&, const Arguments&) { return std::wstring(L"hello"); }));
    return starts_;
  }
  void Poll() override {}

 private:
  bool starts_;
};

Module first(L"qov.Extensions.First", true);
Module second(L"qov.Extensions.Second", false);

}  // namespace
}  // namespace sample

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return 2; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t index) {
  return index == 0 ? &sample::first : index == 1 ? &sample::second : nullptr;
}

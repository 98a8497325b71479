// An extension library whose module takes the name of a built-in one, "qov.Application": being
// registered first, it is the one the movie reaches.
#include "examples/extensions/raw_method.h"

namespace sample {
namespace {

class Module final : public parlo::RuntimeModule {
 public:
  Module() : RuntimeModule(L"Parlo examples", L"1.0.0", L"qov.Application") {}
  bool Initialise() override {
    RegisterMethod(new RawMethod(
        L"getVersion", [](FormInterface&, const Arguments&) { return std::wstring(L"extension"); }));
    return true;
  }
  void Poll() override {}
};

Module module;

}  // namespace
}  // namespace sample

SAMPLE_EXPORT std::int32_t GetNumPlugins() { return 1; }
SAMPLE_EXPORT parlo::RuntimeModule* GetPluginInstance(std::int32_t index) {
  return index == 0 ? &sample::module : nullptr;
}

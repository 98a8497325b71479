#include <benchmark/benchmark.h>

#include "bridge/command_bridge.h"
#include "bridge/schema_document.h"
#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

class NullDebug : public DebugSink {
  void Write(std::u16string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

void BM_HandleCallGetEnvVar(benchmark::State& state) {
  NullDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge(debug, boxes);
  FakeForm form{u"main"};
  ScriptedModule application{u"qov.Application"};
  application.Add(u"getEnvVar", u"\"C:\\Windows\"");
  bridge.RegisterForm(0, &form);
  bridge.RegisterModule(u"qov.Application", &application);
  // The trivial module keeps every call it saw; drop them so memory stays flat.
  auto* method = static_cast<ScriptedMethod*>(application.FindMethod(ToExt(u"getEnvVar")));
  const std::u16string request =
      u"<invoke name=\"qov.Application.getEnvVar\" returntype=\"xml\"><arguments><string>0</string>"
      u"<string>&lt;{parlo}&gt;PATH</string></arguments></invoke>";
  for (auto _ : state) {
    benchmark::DoNotOptimize(bridge.HandleCall(request));
    method->calls.clear();
  }
}
BENCHMARK(BM_HandleCallGetEnvVar);

void BM_SchemaDocument(benchmark::State& state) {
  FakeSystemValues values;
  ScriptedModule ping{u"qov.Extensions.Net.Ping"};
  const ModuleRegistry modules{{u"qov.Extensions.Net.Ping", &ping}};
  for (auto _ : state) benchmark::DoNotOptimize(SchemaDocument(modules, values));
}
BENCHMARK(BM_SchemaDocument);

}  // namespace
}  // namespace parlo

/*
 * Measures two costs: a complete HandleCall for one canned environment-variable request, and one
 * build of the schema document for a single module. Bridge, runtime and registry are set up before
 * the loops, so their construction isn't timed.
 */
#include <benchmark/benchmark.h>

#include "bridge/command_bridge.h"
#include "bridge/schema_document.h"
#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

class NullDebug : public DebugSink {
  // Reading the pointer through DoNotOptimize keeps the work of building the debug text inside the
  // measurement.
  void Write(std::u16string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

void BM_HandleCallGetEnvVar(benchmark::State& state) {
  NullDebug debug;
  RecordingBoxes boxes;
  CommandBridge bridge(debug, boxes);
  GetEnvVarRuntime runtime(bridge);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bridge.HandleCall(kGetEnvVarRequest));
    runtime.getEnvVar->calls.clear();  // the trivial method keeps what it saw: keep memory flat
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

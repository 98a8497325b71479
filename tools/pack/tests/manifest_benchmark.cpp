// Reading and writing a manifest with many names (project strings): parse and package write
// together, for plain values (the names' own cost) and for encrypted ones (each value's cipher).
#include <benchmark/benchmark.h>

#include <string>

#include "tools/pack/manifest_json.h"
#include "tools/pack/package_writer.h"

namespace {

using parlo::pack::Json;

// The bare-string form of a value is the one the packer encrypts, and the object form with "plain"
// is stored as given. For count 2 and encrypted true the text is {"projectStrings": {"name0":
// "v0", "name1": "v1"}, "forms": [{}]}.
std::string ManyNames(std::int64_t count, bool encrypted) {
  std::string text = "{\"projectStrings\": {";
  for (std::int64_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    const std::string n = std::to_string(i);
    text += "\"name" + n + "\": " + (encrypted ? "\"v" + n + "\"" : "{\"plain\": \"v" + n + "\"}");
  }
  return text + "}, \"forms\": [{}]}";
}

void ReadAndWrite(benchmark::State& state, bool encrypted) {
  // Built before the timed loop, so making the text is not measured. The span below only views
  // this string, which therefore has to outlive the loop.
  const std::string text = ManyNames(state.range(0), encrypted);
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (auto _ : state) {
    std::string error;
    const auto manifest = parlo::pack::ParseManifestJson(bytes, error);
    if (!manifest) state.SkipWithError(error.c_str());
    auto written = parlo::pack::WritePackage(*manifest, ".", [](const std::string&) {});
    benchmark::DoNotOptimize(written.bytes.data());
  }
  // kIsRate divides the total by the elapsed time, so the total has to count the names of every
  // iteration, not of one.
  state.counters["names/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void PlainValues(benchmark::State& state) { ReadAndWrite(state, false); }
void EncryptedValues(benchmark::State& state) { ReadAndWrite(state, true); }

BENCHMARK(PlainValues)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(EncryptedValues)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

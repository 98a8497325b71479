// How fast the compiler turns the loader's script library into a movie, and lists it again.
#include <benchmark/benchmark.h>

#include "compiler.h"
#include "disassembler.h"

namespace {

const std::string kLoader = PARLO_LOADER_SOURCE;

void CompileLoader(benchmark::State& state) {
  asc::CompileOptions options;
  size_t bytes = 0;
  for (auto _ : state) bytes = asc::CompileFiles({kLoader}, options, asc::DiskReader()).size();
  state.counters["movie_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CompileLoader)->Unit(benchmark::kMillisecond);

void DisassembleLoader(benchmark::State& state) {
  std::vector<uint8_t> movie = asc::CompileFiles({kLoader}, asc::CompileOptions{}, asc::DiskReader());
  for (auto _ : state) benchmark::DoNotOptimize(asc::DisassembleSwf(movie));
}
BENCHMARK(DisassembleLoader)->Unit(benchmark::kMillisecond);

}  // namespace

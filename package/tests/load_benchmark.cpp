// LoadFromFile of a 64 MiB executable whose package holds one 32 MiB embedded file, against one
// plain buffered read of the same file in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "package/project_package.h"
#include "package/scramble.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFile = 64u << 20;
constexpr std::size_t kEmbedded = 32u << 20;

void Int(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// The executable part is filler that never holds the magic; the package is format version 4 with
// no forms and one embedded file, padded so the whole file is 64 MiB.
std::string MakeExecutable() {
  const std::string path = "/tmp/parlo_load_benchmark_" + std::to_string(getpid()) + ".scr";
  std::vector<std::uint8_t> package;
  Int(package, 4);
  Int(package, 1);
  for (int i = 0; i < 2; ++i) Int(package, 0);  // title, reserved text 1
  for (int i = 0; i < 3; ++i) Int(package, 0);  // flags
  Int(package, 0);                              // reserved text 2
  for (int i = 0; i < 3; ++i) Int(package, 0);  // splash size and duration
  Int(package, 0);                              // forms
  Int(package, 0);                              // extension modules
  Int(package, 0);                              // project strings
  Int(package, 1);                              // embedded files
  const std::vector<std::uint8_t> name = {'b', 'i', 'g'};
  std::vector<std::uint8_t> scrambledName = name;
  parlo::UnscrambleText(scrambledName);
  Int(package, 3);
  package.insert(package.end(), scrambledName.begin(), scrambledName.end());
  Int(package, 0);
  Int(package, static_cast<std::int32_t>(kEmbedded));
  const auto magic = parlo::PackageMagic();
  const std::size_t prefix = kFile - kEmbedded - package.size() - magic.size();

  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::vector<std::uint8_t> block(1u << 20);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  for (std::size_t written = 0; written < prefix;) {
    const std::size_t n = std::min(block.size(), prefix - written);
    std::fwrite(block.data(), 1, n, f);
    written += n;
  }
  std::fwrite(magic.data(), 1, magic.size(), f);
  std::fwrite(package.data(), 1, package.size(), f);
  for (std::size_t written = 0; written < kEmbedded; written += block.size())
    std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

void LoadVersusPlainRead(benchmark::State& state) {
  const std::string path = MakeExecutable();
  const std::u16string widePath(path.begin(), path.end());
  double plainSeconds = 0, loadSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      std::vector<std::uint8_t> all(kFile);
      benchmark::DoNotOptimize(std::fread(all.data(), 1, all.size(), f));
      std::fclose(f);
    }
    plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    {
      parlo::ProjectPackage package;
      if (!package.LoadFromFile(widePath) || package.embeddedFiles().at(u"big").bytes.size() != kEmbedded)
        state.SkipWithError("the package did not load");
      benchmark::DoNotOptimize(package);
    }
    loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::remove(path.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_read_ms"] = 1000 * plainSeconds / n;
  state.counters["load_ms"] = 1000 * loadSeconds / n;
  state.counters["ratio"] = loadSeconds / plainSeconds;
}

BENCHMARK(LoadVersusPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

// Figures for the engine's steady work: reading a movie, a tick of the clock, painting a
// full-screen stage.
#include <benchmark/benchmark.h>

#include "engine/swf/tests/swf_builder.h"
#include "player/player.h"

namespace parlo::player {
namespace {

// Turns down every call and every fetch, so the figures hold no host work.
struct NoContainer : PlayerContainer {
  bool DeliverExternalCall(std::u16string_view) override { return false; }
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view) override { return std::nullopt; }
};

// Builds 2000 labelled frames, each with a 200-byte tag, or 400,000 bytes of tag data before any
// compression. The fill byte wraps every 256 frames.
std::vector<uint8_t> BigMovie(bool compressed) {
  swf::testing::SwfBuilder b;
  b.Compressed(compressed);
  for (int i = 0; i < 2000; ++i)
    b.Label("f" + std::to_string(i)).Tag(12, std::vector<uint8_t>(200, uint8_t(i))).ShowFrame();
  return b.Build();
}

// The movie is built once outside the timed loop. The argument picks the plain (0) or compressed
// (1) file, and throughput is counted on the size of the file as built.
void BM_ParseMovie(benchmark::State& state) {
  auto bytes = BigMovie(state.range(0));
  for (auto _ : state) {
    std::u16string error;
    benchmark::DoNotOptimize(swf::ParseMovie(bytes, error));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseMovie)->Arg(0)->Arg(1);

// The buffer gets its size before the loop, so no allocation of it is timed.
void BM_PaintFullScreen(benchmark::State& state) {
  NoContainer container;
  Player player(container);
  player.PutMovieBytes(swf::testing::SwfBuilder().Background(1, 2, 3).ShowFrame().Build());
  PixelBuffer buffer;
  buffer.Resize(1920, 1080);
  for (auto _ : state) {
    player.Paint(buffer);
    benchmark::DoNotOptimize(buffer.pixels.data());
  }
}
BENCHMARK(BM_PaintFullScreen);

void BM_TickPlayingMovie(benchmark::State& state) {
  NoContainer container;
  Player player(container);
  player.PutMovieBytes(BigMovie(false));
  double now = 0;
  // The clock is simulated: each tick is handed a time 100 further on, so no run waits for real
  // time.
  for (auto _ : state) benchmark::DoNotOptimize(player.Tick(now += 100));
}
BENCHMARK(BM_TickPlayingMovie);

}  // namespace
}  // namespace parlo::player

// Figures for the stage: reading a movie of 10,000 shapes, one frame with 1,000 clips placed,
// and the heap after replacing level 0 a thousand times.
#include <benchmark/benchmark.h>

#include "engine/stage/stage.h"
#include "engine/swf/tests/swf_builder.h"
#include "engine/swf/tests/tag_bodies.h"

namespace parlo::stage {
namespace {

using namespace swf::testing;

std::shared_ptr<const swf::Movie> Parse(const std::vector<uint8_t>& bytes) {
  std::u16string error;
  return swf::ParseMovie(bytes, error);
}

void BM_ParseTenThousandShapes(benchmark::State& state) {
  SwfBuilder b;
  for (uint16_t id = 1; id <= 10000; ++id) b.Tag(2, RectShape(id, 100 + id, 200));
  auto bytes = b.ShowFrame().Build();
  for (auto _ : state) benchmark::DoNotOptimize(Parse(bytes));
  state.counters["shapes"] = 10000;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseTenThousandShapes)->Unit(benchmark::kMillisecond);

// A sprite of two frames that moves its shape, placed 1,000 times on the main timeline.
std::shared_ptr<const swf::Movie> ThousandClips() {
  SwfBuilder inner;
  inner.Tag(26, PlaceObject2({.depth = 1, .character = 1})).ShowFrame();
  inner.Tag(26, PlaceObject2({.depth = 1, .move = true, .translate = std::pair{40, 0}})).ShowFrame();
  SwfBuilder b;
  b.Tag(2, RectShape(1, 10, 10)).Tag(39, Sprite(2, 2, inner.TagBytes()));
  for (uint16_t d = 1; d <= 1000; ++d) b.Tag(26, PlaceObject2({.depth = d, .character = 2}));
  return Parse(b.ShowFrame().Build());
}

void BM_AdvanceFrameWithThousandClips(benchmark::State& state) {
  auto movie = ThousandClips();
  Stage stage;
  stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  for (auto _ : state) benchmark::DoNotOptimize(stage.RunFrame(true));
  state.counters["clips"] = double(stage.Level(0)->Children().size());
}
BENCHMARK(BM_AdvanceFrameWithThousandClips)->Unit(benchmark::kMicrosecond);

void BM_ThousandReplacementsOfLevelZero(benchmark::State& state) {
  auto movie = ThousandClips();
  size_t peak = 0, after = 0;
  for (auto _ : state) {
    Stage stage;
    for (int i = 0; i < 1000; ++i) {
      stage.LoadLevel(0, movie);
      stage.RunFrame(false);
      stage.GetHeap().CollectIfDue();  // the player's safe point after each frame
      peak = std::max(peak, stage.GetHeap().LiveCells());
    }
    stage.CollectGarbage();
    after = stage.GetHeap().LiveCells();
  }
  state.counters["peak_cells"] = double(peak);
  state.counters["cells_after"] = double(after);  // one level's worth: the heap stays bounded
}
BENCHMARK(BM_ThousandReplacementsOfLevelZero)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace parlo::stage

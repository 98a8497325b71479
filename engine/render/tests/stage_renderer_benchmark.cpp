// Frame time of the player's drawing at 1920 x 1080 on one core: the movie of 200 moving gradient
// shapes (moving_shapes_movie.h) played through the stage and drawn by the stage renderer, whole
// (cleared and drawn) and as a host draws it (only what changed, which here is everything). The
// rasteriser's own figures are in render_benchmark; reference_frame_time.py sets these beside the
// reference player's.
#include <benchmark/benchmark.h>

#include "engine/render/stage_renderer.h"
#include "engine/render/tests/moving_shapes_movie.h"
#include "engine/stage/stage.h"

namespace parlo::render {
namespace {

void Frames(benchmark::State& state, bool changedOnly) {
  std::u16string error;
  std::vector<uint8_t> bytes = testing::MovingShapesMovie();
  std::shared_ptr<const swf::Movie> movie = swf::ParseMovie(bytes, error);
  if (!movie) {
    state.SkipWithError("the benchmark movie does not parse");
    return;
  }
  stage::Stage stage;
  stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  PixelBuffer target;
  target.Resize(testing::kMovieWidth, testing::kMovieHeight);
  StageRenderer renderer;
  stage::StageView view =
      stage::PlaceStage(movie->frameRect, stage::ScaleMode::ShowAll, 0, target.width, target.height);
  for (auto _ : state) {
    stage.RunFrame(true);
    if (changedOnly) {
      renderer.Redraw(stage, view, target, 0xFF202020);
    } else {
      target.Fill(0xFF202020);
      renderer.Draw(stage, view, target);
    }
    benchmark::DoNotOptimize(target.pixels.data());
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MovingShapesMovie1080pWhole(benchmark::State& state) { Frames(state, false); }
void BM_MovingShapesMovie1080pChanged(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_MovingShapesMovie1080pWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingShapesMovie1080pChanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlo::render

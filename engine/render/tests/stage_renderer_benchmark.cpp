// Frame time of the player's drawing at 1920 x 1080 on one core: the movie of 200 moving gradient
// shapes (moving_shapes_movie.h) played through the stage and drawn by the stage renderer, whole
// (cleared and drawn) and as a host draws it (only what changed, which here is everything); and
// the same stage where only ten of the shapes move, as a host draws it. The rasteriser's own
// figures are in render_benchmark; reference_frame_time.py sets these beside the reference
// player's.
#include <benchmark/benchmark.h>

#include "engine/render/stage_renderer.h"
#include "engine/render/tests/moving_shapes_movie.h"
#include "engine/stage/stage.h"

namespace parlo::render {
namespace {

enum class Mode { Whole, Changed, TenMoving };

void Frames(benchmark::State& state, Mode mode) {
  std::u16string error;
  std::vector<uint8_t> bytes = testing::MovingShapesMovie();
  std::shared_ptr<const swf::Movie> movie = swf::ParseMovie(bytes, error);
  if (!movie) {
    state.SkipWithError("the benchmark movie does not parse");
    return;
  }
  stage::Stage stage;
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  PixelBuffer target;
  target.Resize(testing::kMovieWidth, testing::kMovieHeight);
  StageRenderer renderer;
  stage::StageView view =
      stage::PlaceStage(movie->frameRect, stage::ScaleMode::ShowAll, 0, target.width, target.height);
  int frame = 0;
  for (auto _ : state) {
    if (mode == Mode::TenMoving) {
      for (int32_t depth = 1; depth <= 10; ++depth)
        if (stage::DisplayObject* o = root->ChildAt(depth)) o->matrix.tx += frame % 60 < 30 ? 100 : -100;
    } else {
      stage.RunFrame(true);
    }
    if (mode == Mode::Whole) {
      target.Fill(0xFF202020);
      renderer.Draw(stage, view, target);
    } else {
      renderer.Redraw(stage, view, target, 0xFF202020);
    }
    ++frame;
    benchmark::DoNotOptimize(target.pixels.data());
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MovingShapesMovie1080pWhole(benchmark::State& state) { Frames(state, Mode::Whole); }
void BM_MovingShapesMovie1080pChanged(benchmark::State& state) { Frames(state, Mode::Changed); }
void BM_MovingShapesMovie1080pTenMoving(benchmark::State& state) { Frames(state, Mode::TenMoving); }
BENCHMARK(BM_MovingShapesMovie1080pWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingShapesMovie1080pChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingShapesMovie1080pTenMoving)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlo::render

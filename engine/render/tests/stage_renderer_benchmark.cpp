// Frame time of the whole stage renderer at 1920 x 1080: a movie of 200 gradient-filled,
// curved shapes placed on the stage and moved every frame, drawn through the display-tree walk
// and the outline cache (the rasteriser's own figures are in render_benchmark).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "engine/render/stage_renderer.h"
#include "engine/stage/stage.h"

namespace parlo::render {
namespace {

constexpr int kShapes = 200, kWidth = 1920, kHeight = 1080;

// A blob of radius 1000 twips: eight curves whose control points wobble, filled with a
// gradient over it.
swf::ShapeDefinition Blob(std::mt19937& rng, int i) {
  std::uniform_real_distribution<double> wobble(0.7, 1.5);
  swf::ShapeDefinition s;
  s.version = 3;
  swf::FillStyle fill;
  fill.type = i % 2 ? swf::FillStyle::kRadialGradient : swf::FillStyle::kLinearGradient;
  fill.matrix.a = fill.matrix.d = 1000.0 / 16384;
  for (int k = 0, n = 2 + i % 4; k < n; ++k)
    fill.stops.push_back({uint8_t(255 * k / (n - 1)), swf::Rgba{uint8_t(rng()), uint8_t(rng()),
                                                                uint8_t(rng()), uint8_t(i % 3 ? 255 : 192)}});
  s.fills.push_back(fill);
  const double step = std::numbers::pi / 4;
  auto at = [](double angle, double r) {
    return std::pair{int32_t(r * std::cos(angle)), int32_t(r * std::sin(angle))};
  };
  for (int k = 0; k < 8; ++k) {
    auto [x0, y0] = at(step * k, 1000);
    auto [cx, cy] = at(step * (k + 0.5), 1000 * wobble(rng) / std::cos(step / 2));
    auto [x1, y1] = at(step * (k + 1), 1000);
    if (k == 7) x1 = 1000, y1 = 0;  // closes exactly where it started
    swf::Edge e{x0, y0, cx, cy, x1, y1, true, 0, 1, 0};
    s.edges.push_back(e);
  }
  return s;
}

void BM_StageOf200MovingGradientShapes1080p(benchmark::State& state) {
  std::mt19937 rng(2024);
  auto movie = std::make_shared<swf::Movie>();
  movie->frameRect = {0, kWidth * 20, 0, kHeight * 20};
  movie->frames.push_back({});
  for (int i = 0; i < kShapes; ++i)
    movie->characters[uint16_t(i + 1)] = swf::Character{uint16_t(i + 1), 32, Blob(rng, i)};
  stage::Stage stage;
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  struct Mover {
    stage::DisplayObject* object;
    double x, y, dx, dy, scale, spin;
  };
  std::vector<Mover> movers;
  std::uniform_real_distribution<double> x(0, kWidth * 20), y(0, kHeight * 20), speed(-120, 120),
      scale(0.6, 2.4), spin(-0.05, 0.05);
  for (int i = 0; i < kShapes; ++i)
    movers.push_back({stage.PlaceByScript(*root, uint16_t(i + 1), i + 1, u""), x(rng), y(rng), speed(rng),
                      speed(rng), scale(rng), spin(rng)});
  PixelBuffer target;
  target.Resize(kWidth, kHeight);
  StageRenderer renderer;
  stage::StageView view = stage::PlaceStage(movie->frameRect, stage::ScaleMode::ShowAll, 0, kWidth, kHeight);
  int frame = 0;
  for (auto _ : state) {
    for (Mover& m : movers) {
      double angle = m.spin * frame, s = m.scale;
      m.object->matrix = {s * std::cos(angle),
                          s * std::sin(angle),
                          -s * std::sin(angle),
                          s * std::cos(angle),
                          std::fmod(m.x + m.dx * frame + 10.0 * kWidth * 20, kWidth * 20.0),
                          std::fmod(m.y + m.dy * frame + 10.0 * kHeight * 20, kHeight * 20.0)};
    }
    target.Fill(0xFF202020);
    renderer.Draw(stage, view, target);
    benchmark::DoNotOptimize(target.pixels.data());
    ++frame;
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageOf200MovingGradientShapes1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlo::render

// Figures for layers, one core: a 512 x 512 layer of a soft disc blurred, shadowed, bevelled and
// colour-matrixed as the default filters of the authoring tool make them (a box of 4 pixels, two
// or three passes), and a 1920 x 1080 layer blended in each family of modes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/render/blur.h"
#include "engine/render/filter_stack.h"
#include "engine/render/layer.h"

namespace parlo::render {
namespace {

PixelBuffer Disc(int32_t size) {
  PixelBuffer b;
  b.Resize(size, size);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      double d = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 3.0);
      uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d * d));
      b.Row(y)[x] = Premultiply(a << 24 | 0x3080C0);
    }
  return b;
}

void BM_Filter(benchmark::State& state) {
  swf::Filter f;
  f.kind = swf::Filter::Kind(state.range(0));
  f.blurX = f.blurY = 4;
  f.passes = f.kind == swf::Filter::Kind::Blur ? 2 : 3;
  f.distance = 4;
  f.angle = 0.785;
  f.color = {0, 0, 0, 255};
  f.highlight = {255, 255, 255, 255};
  f.inner = f.kind == swf::Filter::Kind::Bevel;
  if (f.kind == swf::Filter::Kind::ColorMatrix)
    f.matrix = {0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0, 0, 0, 1, 0};
  PixelBuffer source = Disc(512);
  PixelBuffer layer;
  for (auto _ : state) {
    layer = source;
    ApplyFilters({f}, {}, layer);
    benchmark::DoNotOptimize(layer.pixels.data());
  }
}
BENCHMARK(BM_Filter)
    ->ArgName("kind")
    ->Arg(int(swf::Filter::Kind::Blur))
    ->Arg(int(swf::Filter::Kind::DropShadow))
    ->Arg(int(swf::Filter::Kind::Glow))
    ->Arg(int(swf::Filter::Kind::Bevel))
    ->Arg(int(swf::Filter::Kind::ColorMatrix))
    ->Unit(benchmark::kMillisecond);

void BM_BlendLayer1080p(benchmark::State& state) {
  PixelBuffer target;
  target.Resize(1920, 1080);
  target.Fill(0xFF406080);
  Layer layer;
  layer.Reset({0, 0, 1920, 1080});
  layer.pixels.Fill(0xC0603020);
  for (auto _ : state) {
    BlendLayer(target, layer, BlendMode(state.range(0)), nullptr);
    benchmark::DoNotOptimize(target.pixels.data());
  }
}
BENCHMARK(BM_BlendLayer1080p)
    ->ArgName("mode")
    ->Arg(int(BlendMode::Normal))
    ->Arg(int(BlendMode::Multiply))
    ->Arg(int(BlendMode::Screen))
    ->Arg(int(BlendMode::Overlay))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlo::render

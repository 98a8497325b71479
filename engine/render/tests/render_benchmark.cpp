// Figures for the rasteriser: a frame of 200 moving anti-aliased shapes (4.3 million covered
// pixels) at 1920 x 1080, one core: filled with opaque gradients (the case movies make), with
// translucent ones, with one solid colour (coverage and compositing alone), and stroked.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/gradient_paint.h"

namespace parlo::render {
namespace {

constexpr int kShapes = 200, kWidth = 1920, kHeight = 1080;

// A unit-radius blob of eight quadratic curves whose control points wobble: circles, cushions and
// stars, in the shape's own units.
Path Blob(std::mt19937& rng) {
  std::uniform_real_distribution<double> wobble(0.7, 1.5);
  Path p;
  const double step = std::numbers::pi / 4;
  p.MoveTo({1, 0});
  for (int i = 0; i < 8; ++i) {
    double mid = step * (i + 0.5), end = step * (i + 1), r = wobble(rng) / std::cos(step / 2);
    p.QuadTo({r * std::cos(mid), r * std::sin(mid)}, {std::cos(end), std::sin(end)});
  }
  p.Close();
  return p;
}

struct Shape {
  Path path;
  double radius, x, y, dx, dy, spin;
  Gradient gradient;
  std::vector<GradientStop> stops;
};

// The seed is fixed and `alpha` takes nothing from the generator, so each benchmark draws the same
// geometry. An extra random draw here changes the shapes that follow it.
std::vector<Shape> MakeShapes(uint32_t alpha) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> radius(30, 120), x(0, kWidth), y(0, kHeight), speed(-6, 6),
      unit(0, 1);
  std::vector<Shape> shapes;
  for (int i = 0; i < kShapes; ++i) {
    // Braced initialisers run left to right, which fixes the order of the random draws.
    Shape s{Blob(rng), radius(rng), x(rng), y(rng), speed(rng), speed(rng), unit(rng) * 0.05, {}, {}};
    s.gradient.kind = Gradient::Kind(i % 3);
    s.gradient.focal = 0.6;
    s.gradient.spread = i % 5 == 0 ? Gradient::Spread::Reflect : Gradient::Spread::Pad;
    // Between 2 and 5 stops, so n - 1 is never zero; four stops land at 0, 85, 170 and 255.
    for (int k = 0, n = 2 + i % 4; k < n; ++k)
      s.stops.push_back({uint8_t(255 * k / (n - 1)), alpha << 24 | uint32_t(rng() & 0xFFFFFF)});
    shapes.push_back(std::move(s));
  }
  return shapes;
}

Matrix Place(const Shape& s, int frame) {
  // fmod keeps the sign of its first argument, hence the ten extra widths for leftward motion: x =
  // 5, dx = -6 at frame 10 gives 19145 mod 1920 = 1865, back in from the right.
  double x = std::fmod(s.x + s.dx * frame + 10 * kWidth, kWidth),
         y = std::fmod(s.y + s.dy * frame + 10 * kHeight, kHeight);
  // Translation comes last, so the shape scales and spins about its own centre.
  return Matrix::Scale(s.radius, s.radius).Then(Matrix::Rotate(s.spin * frame)).Then(Matrix::Translate(x, y));
}

enum class Kind { Gradient, TranslucentGradient, Solid, Stroke };

// One iteration is one frame. Shapes and buffers are made before the timed loop, while clearing
// the target is part of the measured time.
void Frames(benchmark::State& state, Kind kind) {
  std::vector<Shape> shapes = MakeShapes(kind == Kind::TranslucentGradient ? 0xC0 : 0xFF);
  PixelBuffer target;
  target.Resize(kWidth, kHeight);
  Canvas canvas;
  StrokeStyle line;
  line.width = 0.08;
  int frame = 0;
  for (auto _ : state) {
    target.Fill(0xFF202020);
    for (const Shape& s : shapes) {
      Matrix m = Place(s, frame);
      // The gradient square spans the shape's unit circle.
      GradientPaint paint(s.gradient, s.stops, m);
      switch (kind) {
        // Both gradient kinds draw alike; they differ only in the stop alpha given to MakeShapes.
        case Kind::Gradient:
        case Kind::TranslucentGradient:
          canvas.Fill(target, s.path, m, FillRule::NonZero, paint);
          break;
        case Kind::Solid:
          canvas.Fill(target, s.path, m, FillRule::NonZero, SolidPaint(0xFF806040));
          break;
        case Kind::Stroke:
          canvas.Stroke(target, s.path, m, line, SolidPaint(0xFFFFFFFF));
          break;
      }
    }
    // Marks the pixels as used, so the compiler cannot discard the drawing.
    benchmark::DoNotOptimize(target.pixels.data());
    ++frame;
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GradientShapes1080p(benchmark::State& state) { Frames(state, Kind::Gradient); }
void BM_TranslucentGradientShapes1080p(benchmark::State& state) { Frames(state, Kind::TranslucentGradient); }
void BM_SolidShapes1080p(benchmark::State& state) { Frames(state, Kind::Solid); }
void BM_StrokedShapes1080p(benchmark::State& state) { Frames(state, Kind::Stroke); }
BENCHMARK(BM_GradientShapes1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslucentGradientShapes1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidShapes1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokedShapes1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlo::render

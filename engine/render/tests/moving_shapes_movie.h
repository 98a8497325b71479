// The benchmark movie, written as a SWF file so that the reference player can play the same one:
// 200 anti-aliased blobs at 1920 x 1080, each filled with a linear or radial gradient (a third of
// them translucent), every one moved, turned and scaled in every frame, at 60 frames a second.
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "engine/swf/tests/swf_builder.h"

namespace parlo::render::testing {

inline constexpr int kMovieShapes = 200, kMovieWidth = 1920, kMovieHeight = 1080, kMovieFrames = 120;

namespace detail {

using swf::testing::BitWriter;

// A blob of radius 1000 twips: eight curves whose control points wobble, as DefineShape3 (code
// 32) with one gradient fill over it.
inline std::vector<uint8_t> Blob(uint16_t id, std::mt19937& rng, int i) {
  std::uniform_real_distribution<double> wobble(0.7, 1.5);
  std::vector<uint8_t> b;
  swf::testing::Put16(b, id);
  swf::testing::Append(b, swf::testing::RectBits(-1700, 1700, -1700, 1700));
  b.push_back(1);                    // one fill style
  b.push_back(i % 2 ? 0x12 : 0x10);  // radial or linear gradient
  BitWriter m;                       // the gradient square over the blob: scale 1000 / 16384
  m.Put(1, 1);
  m.Put(17, 5);
  m.PutSigned(4000, 17);
  m.PutSigned(4000, 17);
  m.Put(0, 1);  // no rotation
  m.Put(0, 5);  // no translation
  swf::testing::Append(b, m.Take());
  int stops = 2 + i % 4;
  b.push_back(uint8_t(stops));  // pad spread, RGB interpolation
  for (int k = 0; k < stops; ++k)
    b.insert(b.end(), {uint8_t(255 * k / (stops - 1)), uint8_t(rng()), uint8_t(rng()), uint8_t(rng()),
                       uint8_t(i % 3 ? 255 : 192)});
  b.push_back(0);  // no line styles
  BitWriter s;
  swf::testing::StartShapeWithFill1(s, 1000, 0, 12);
  const double step = std::numbers::pi / 4;
  int32_t x = 1000, y = 0;
  for (int k = 0; k < 8; ++k) {
    double r = 1000 * wobble(rng) / std::cos(step / 2);
    auto cx = int32_t(r * std::cos(step * (k + 0.5))), cy = int32_t(r * std::sin(step * (k + 0.5)));
    auto ax = int32_t(1000 * std::cos(step * (k + 1))), ay = int32_t(1000 * std::sin(step * (k + 1)));
    if (k == 7) ax = 1000, ay = 0;  // closes exactly where it started
    s.Put(1, 1);                    // edge
    s.Put(0, 1);                    // curved
    s.Put(14 - 2, 4);
    for (int32_t v : {cx - x, cy - y, ax - cx, ay - cy}) s.PutSigned(v, 14);
    x = ax, y = ay;
  }
  s.Put(0, 6);  // end of shape
  swf::testing::Append(b, s.Take());
  return b;
}

// PlaceObject2 (code 26) placing or moving `depth` with a full matrix.
inline std::vector<uint8_t> Place(uint16_t depth, bool move, double scale, double angle, int32_t tx,
                                  int32_t ty) {
  std::vector<uint8_t> b;
  b.push_back(move ? 0x01 | 0x04 : 0x02 | 0x04);
  swf::testing::Put16(b, depth);
  if (!move) swf::testing::Put16(b, depth);  // character id = depth
  auto fixed = [](double v) { return int32_t(std::lround(v * 65536)); };
  int32_t sx = fixed(scale * std::cos(angle)), sk = fixed(scale * std::sin(angle));
  BitWriter w;
  w.Put(1, 1);
  w.Put(20, 5);
  w.PutSigned(sx, 20);
  w.PutSigned(sx, 20);
  w.Put(1, 1);
  w.Put(20, 5);
  w.PutSigned(sk, 20);   // rotate skew 0: b
  w.PutSigned(-sk, 20);  // rotate skew 1: c
  w.Put(18, 5);
  w.PutSigned(tx, 18);
  w.PutSigned(ty, 18);
  swf::testing::Append(b, w.Take());
  return b;
}

}  // namespace detail

inline std::vector<uint8_t> MovingShapesMovie() {
  std::mt19937 rng(2024);
  swf::testing::SwfBuilder movie;
  movie.Size(kMovieWidth, kMovieHeight).Rate(60 << 8).FrameCount(kMovieFrames).Background(0x20, 0x20, 0x20);
  for (int i = 0; i < kMovieShapes; ++i) movie.Tag(32, detail::Blob(uint16_t(i + 1), rng, i), true);
  struct Mover {
    double x, y, dx, dy, scale, spin;
  };
  std::vector<Mover> movers;
  std::uniform_real_distribution<double> x(0, kMovieWidth * 20), y(0, kMovieHeight * 20), speed(-120, 120),
      scale(0.6, 2.4), spin(-0.05, 0.05);
  for (int i = 0; i < kMovieShapes; ++i)
    movers.push_back({x(rng), y(rng), speed(rng), speed(rng), scale(rng), spin(rng)});
  for (int frame = 0; frame < kMovieFrames; ++frame) {
    for (int i = 0; i < kMovieShapes; ++i) {
      const Mover& m = movers[size_t(i)];
      auto tx = int32_t(std::fmod(m.x + m.dx * frame + 10.0 * kMovieWidth * 20, kMovieWidth * 20.0));
      auto ty = int32_t(std::fmod(m.y + m.dy * frame + 10.0 * kMovieHeight * 20, kMovieHeight * 20.0));
      movie.Tag(26, detail::Place(uint16_t(i + 1), frame > 0, m.scale, m.spin * frame, tx, ty));
    }
    movie.ShowFrame();
  }
  return movie.Build();
}

}  // namespace parlo::render::testing

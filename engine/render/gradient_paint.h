// Gradient paints: linear, radial and focal gradients of up to 15 colour stops, as movies define
// them, with their spread and interpolation modes.
//
// Gradient space is the square from (-1, -1) to (1, 1): a linear gradient runs from x = -1 (ratio
// 0) to x = 1 (ratio 255); a radial one from the centre to the unit circle; a focal one from the
// focal point (focal, 0) to the unit circle. A movie's gradient square (32768 twips wide, centred
// on the origin) maps onto it through Matrix::Scale(16384, 16384) before the gradient matrix.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "engine/render/color.h"
#include "engine/render/geometry.h"
#include "engine/render/paint.h"

namespace parlo::render {

struct GradientStop {
  uint8_t ratio = 0;   // position 0 .. 255 along the gradient
  uint32_t color = 0;  // straight ARGB
};

struct Gradient {
  enum class Kind : uint8_t { Linear, Radial, Focal };
  enum class Spread : uint8_t { Pad, Reflect, Repeat };
  enum class Interpolation : uint8_t { Rgb, LinearRgb };
  static constexpr size_t kMaxStops = 15;

  Kind kind = Kind::Linear;
  Spread spread = Spread::Pad;
  Interpolation interpolation = Interpolation::Rgb;
  double focal = 0;  // focal point on the x axis, -1 .. 1 (held within 0.998 of the circle); Kind::Focal
};

class GradientPaint final : public Paint {
 public:
  // Stops after the 15th are ignored; a ratio below the one before it counts as equal to it; no
  // stops paint nothing. The colour transform applies to the stop colours, before interpolation.
  // A matrix that squashes the plane paints the last stop's colour everywhere.
  GradientPaint(const Gradient& gradient, std::span<const GradientStop> stops, const Matrix& gradientToDevice,
                const ColorTransform& transform = {});
  void Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const override;
  std::optional<uint32_t> Uniform() const override;
  bool Opaque() const override { return opaque_; }

  // The premultiplied colour at ratio 0 .. 255: the table the paint samples.
  uint32_t RampAt(uint8_t ratio) const { return ramp_[ratio]; }

 private:
  Gradient gradient_;
  std::array<uint32_t, 256> ramp_{};
  Matrix toGradient_;  // device to gradient space
  bool degenerate_ = false;
  bool opaque_ = false;
};

}  // namespace parlo::render

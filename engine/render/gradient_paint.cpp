#include "engine/render/gradient_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parlo::render {

namespace {

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double FromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

struct Channels {
  double a, r, g, b;  // straight, 0 .. 1; r, g, b linear light when interpolating in linear RGB
};

Channels Split(uint32_t c, bool linear) {
  auto f = [linear](uint32_t v) { return linear ? ToLinear(v / 255.0) : v / 255.0; };
  return {AlphaOf(c) / 255.0, f(RedOf(c)), f(GreenOf(c)), f(BlueOf(c))};
}

uint32_t Join(const Channels& c, bool linear) {
  auto q = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  auto f = [&](double v) { return q(linear ? FromLinear(std::clamp(v, 0.0, 1.0)) : v); };
  return Argb(q(c.a), f(c.r), f(c.g), f(c.b));
}

}  // namespace

GradientPaint::GradientPaint(const Gradient& gradient, std::span<const GradientStop> stops,
                             const Matrix& gradientToDevice, const ColorTransform& transform)
    : gradient_(gradient) {
  gradient_.focal = std::clamp(gradient.focal == gradient.focal ? gradient.focal : 0.0, -0.998, 0.998);
  if (stops.size() > Gradient::kMaxStops) stops = stops.first(Gradient::kMaxStops);
  if (stops.empty()) {
    degenerate_ = true;  // the ramp stays transparent
    return;
  }
  bool linear = gradient.interpolation == Gradient::Interpolation::LinearRgb;
  std::vector<int32_t> ratios;
  std::vector<Channels> colors;
  for (const GradientStop& s : stops) {
    ratios.push_back(std::max<int32_t>(s.ratio, ratios.empty() ? 0 : ratios.back()));
    colors.push_back(Split(transform.ApplyStraight(s.color), linear));
  }
  size_t k = 0;
  for (int32_t i = 0; i < 256; ++i) {
    while (k + 1 < ratios.size() && ratios[k + 1] <= i) ++k;
    Channels c = colors[k];
    if (i > ratios[k] && k + 1 < ratios.size()) {
      double f = double(i - ratios[k]) / (ratios[k + 1] - ratios[k]);
      const Channels &p = colors[k], &n = colors[k + 1];
      c = {p.a + (n.a - p.a) * f, p.r + (n.r - p.r) * f, p.g + (n.g - p.g) * f, p.b + (n.b - p.b) * f};
    }
    ramp_[i] = Premultiply(Join(c, linear));
  }
  auto inverse = gradientToDevice.Inverse();
  if (inverse)
    toGradient_ = *inverse;
  else
    degenerate_ = true;
}

std::optional<uint32_t> GradientPaint::Uniform() const {
  if (degenerate_) return ramp_[255];
  return std::nullopt;
}

int32_t GradientPaint::Index(double t) const {
  if (!(t == t)) t = 0;
  switch (gradient_.spread) {
    case Gradient::Spread::Pad:
      break;
    case Gradient::Spread::Repeat:
      t -= std::floor(t);
      break;
    case Gradient::Spread::Reflect:
      t = std::fabs(t - 2 * std::floor(t / 2));
      if (t > 1) t = 2 - t;
      break;
  }
  if (t <= 0) return 0;
  if (t >= 1) return 255;
  return int32_t(t * 255 + 0.5);
}

void GradientPaint::Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const {
  if (degenerate_) {
    std::fill_n(out, count, ramp_[255]);
    return;
  }
  const Matrix& m = toGradient_;
  Point p = m.Apply({x + 0.5, y + 0.5});
  double u = p.x, v = p.y;
  switch (gradient_.kind) {
    case Gradient::Kind::Linear:
      for (int32_t i = 0; i < count; ++i, u += m.a) out[i] = ramp_[Index((u + 1) / 2)];
      break;
    case Gradient::Kind::Radial:
      for (int32_t i = 0; i < count; ++i, u += m.a, v += m.b) out[i] = ramp_[Index(std::sqrt(u * u + v * v))];
      break;
    case Gradient::Kind::Focal: {
      // The ratio of a point P is |P - F| / |Q - F|, Q where the ray from the focal point F
      // through P meets the unit circle.
      double f = gradient_.focal, rest = 1 - f * f;
      for (int32_t i = 0; i < count; ++i, u += m.a, v += m.b) {
        double dx = u - f, dd = dx * dx + v * v;
        double t = dd > 0 ? dd / (-f * dx + std::sqrt(f * f * dx * dx + dd * rest)) : 0;
        out[i] = ramp_[Index(t)];
      }
      break;
    }
  }
}

}  // namespace parlo::render

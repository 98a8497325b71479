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
  // Each stop gets a ramp entry of its own: one at the ratio of the stop before it moves one
  // further (up to the end, where the later one wins).
  for (const GradientStop& s : stops) {
    ratios.push_back(ratios.empty() ? s.ratio
                                    : std::min<int32_t>(255, std::max<int32_t>(s.ratio, ratios.back() + 1)));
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
  opaque_ = std::all_of(ramp_.begin(), ramp_.end(), [](uint32_t c) { return c >> 24 == 255; });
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

namespace {

// Ratios of a run of at most 256 pixels into ramp colours, by the spread.
void Spread(Gradient::Spread spread, const float* t, int32_t count, const uint32_t* ramp, uint32_t* out) {
  auto index = [](float v) { return int32_t(v > 0 ? (v < 1 ? v * 255 + 0.5f : 255.0f) : 0.0f); };
  switch (spread) {
    case Gradient::Spread::Pad: {
      // Indices first, clamped without branches (a NaN becomes 0), then the lookups.
      int32_t at[256];
      for (int32_t i = 0; i < count; ++i)
        at[i] = int32_t(std::min(255.0f, std::max(0.0f, t[i] * 255 + 0.5f)));
      for (int32_t i = 0; i < count; ++i) out[i] = ramp[at[i]];
      break;
    }
    case Gradient::Spread::Repeat:
      for (int32_t i = 0; i < count; ++i) out[i] = ramp[index(t[i] - std::floor(t[i]))];
      break;
    case Gradient::Spread::Reflect:
      for (int32_t i = 0; i < count; ++i) {
        float v = std::fabs(t[i] - 2 * std::floor(t[i] / 2));
        out[i] = ramp[index(v > 1 ? 2 - v : v)];
      }
      break;
  }
}

}  // namespace

void GradientPaint::Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const {
  if (degenerate_) {
    std::fill_n(out, count, ramp_[255]);
    return;
  }
  const Matrix& m = toGradient_;
  // In chunks, each pixel's ratio first (loops the compiler can widen), then the spread.
  constexpr int32_t kChunk = 256;
  float t[kChunk];
  for (int32_t done = 0; done < count; done += kChunk) {
    int32_t n = std::min(kChunk, count - done);
    Point p = m.Apply({x + done + 0.5, y + 0.5});
    float u = float(p.x), v = float(p.y), du = float(m.a), dv = float(m.b);
    switch (gradient_.kind) {
      case Gradient::Kind::Linear:
        for (int32_t i = 0; i < n; ++i) t[i] = (u + du * i + 1) * 0.5f;
        break;
      case Gradient::Kind::Radial:
        for (int32_t i = 0; i < n; ++i) {
          float a = u + du * i, b = v + dv * i;
          t[i] = std::sqrt(a * a + b * b);
        }
        break;
      case Gradient::Kind::Focal: {
        // The ratio of a point P is |P - F| / |Q - F|, Q where the ray from the focal point F
        // through P meets the unit circle.
        float f = float(gradient_.focal), rest = 1 - f * f;
        for (int32_t i = 0; i < n; ++i) {
          float dx = u + du * i - f, b = v + dv * i, dd = dx * dx + b * b;
          // root is above 0 except at the focal point itself, where dd is 0 too.
          float root = std::sqrt(f * f * dx * dx + dd * rest) - f * dx;
          t[i] = dd / std::max(root, 1e-30f);
        }
        break;
      }
    }
    Spread(gradient_.spread, t, n, ramp_.data(), out + done);
  }
}

}  // namespace parlo::render

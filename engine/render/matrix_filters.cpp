/*
 * Filters a pixel buffer in place by weighted sums over straight colours. Both filters
 * unpremultiply a pixel, split it into doubles, sum, then round, clamp and premultiply again
 * through Join. A matrix of unexpected size leaves the buffer untouched.
 */
#include "engine/render/matrix_filters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/color.h"

namespace parlo::render {
namespace {

using Channels = std::array<double, 4>;  // red, green, blue, alpha of a straight colour

Channels Split(uint32_t straight) {
  return {double(RedOf(straight)), double(GreenOf(straight)), double(BlueOf(straight)),
          double(AlphaOf(straight))};
}

uint32_t Join(const Channels& c) {
  auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
  // Clamping before packing keeps a channel from spilling into its neighbour, and premultiplying
  // last keeps colours within their alpha.
  return Premultiply(Argb(byte(c[3]), byte(c[0]), byte(c[1]), byte(c[2])));
}

}  // namespace

void ApplyColorMatrix(const swf::Filter& f, PixelBuffer& layer) {
  if (f.matrix.size() != 20) return;
  for (uint32_t& p : layer.pixels) {
    Channels in = Split(Unpremultiply(p)), out;
    for (int row = 0; row < 4; ++row) {
      const float* m = &f.matrix[size_t(row) * 5];
      out[size_t(row)] = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
    }
    p = Join(out);
  }
}

void ApplyConvolution(const swf::Filter& f, PixelBuffer& layer) {
  int32_t mx = f.matrixX, my = f.matrixY;
  // The player offers matrices of up to 15 x 15; larger ones would cost too much to draw.
  if (mx == 0 || my == 0 || mx > 15 || my > 15 || f.matrix.size() != size_t(mx) * my) return;
  // A zero or non-finite divisor counts as 1.
  double divisor = f.divisor != 0 && std::isfinite(f.divisor) ? f.divisor : 1;
  // Sums read this copy, as pixels already written would otherwise feed into their neighbours'
  // results.
  PixelBuffer in = layer;
  uint32_t outside = f.color.Packed();
  for (int32_t y = 0; y < layer.height; ++y)
    for (int32_t x = 0; x < layer.width; ++x) {
      Channels sum{};
      for (int32_t j = 0; j < my; ++j)
        for (int32_t i = 0; i < mx; ++i) {
          // Halving rounds down: a width of 3 reaches from -1 to 1, a width of 4 from -2 to 1.
          int32_t sx = x + i - mx / 2, sy = y + j - my / 2;
          uint32_t straight;
          if (sx >= 0 && sx < in.width && sy >= 0 && sy < in.height)
            straight = Unpremultiply(in.At(sx, sy));
          else if (f.clamp)
            straight =
                Unpremultiply(in.At(std::clamp(sx, 0, in.width - 1), std::clamp(sy, 0, in.height - 1)));
          else
            straight = outside;
          Channels c = Split(straight);
          double w = f.matrix[size_t(j) * mx + i];
          for (size_t k = 0; k < 4; ++k) sum[k] += w * c[k];
        }
      Channels out;
      for (size_t k = 0; k < 4; ++k) out[k] = sum[k] / divisor + f.bias;
      // The source pixel's alpha replaces the weighted one, while the colours stay convolved.
      if (f.preserveAlpha) out[3] = AlphaOf(in.At(x, y));
      layer.Row(y)[x] = Join(out);
    }
}

}  // namespace parlo::render

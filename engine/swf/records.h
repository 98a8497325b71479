// The small records that definition and display tags share: colours, matrices, colour transforms.
#pragma once
#include <cstdint>

#include "support/byte_reader.h"

namespace parlo::swf {

struct Rgba {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  uint32_t Packed() const {
    return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
  }
  bool operator==(const Rgba&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; translation in twips.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;
  double tx = 0, ty = 0;
  bool operator==(const Matrix&) const = default;
  Matrix operator*(const Matrix& inner) const {  // this after inner
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  void Apply(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
  }
  // False (and the identity left unchanged) for a matrix that cannot be inverted.
  bool Invert(Matrix& out) const;
};

// Channel' = channel * mult / 256 + add, as stored (8.8 multipliers).
struct ColorTransform {
  int16_t redMult = 256, greenMult = 256, blueMult = 256, alphaMult = 256;
  int16_t redAdd = 0, greenAdd = 0, blueAdd = 0, alphaAdd = 0;
  bool operator==(const ColorTransform&) const = default;
  bool IsIdentity() const { return *this == ColorTransform{}; }
  ColorTransform operator*(const ColorTransform& inner) const;
};

Rgba ReadRgb(ByteReader& r);
Rgba ReadRgba(ByteReader& r);
Matrix ReadMatrix(ByteReader& r);
ColorTransform ReadColorTransform(ByteReader& r, bool withAlpha);

}  // namespace parlo::swf

/*
 * Composes and inverts matrices and colour transforms, and reads these and colours from a movie's
 * bytes. The readers return a plain value without a success flag; the shape code asks the shared
 * ByteReader afterwards whether it ran short. Both products apply the inner transform first.
 */
#include "engine/swf/records.h"

#include <algorithm>
#include <cmath>

namespace parlo::swf {

// Works in a local, so `out` may be this matrix itself. Scale 2 with tx 10 has determinant 4 and
// gives scale 0.5 with tx -5.
bool Matrix::Invert(Matrix& out) const {
  double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return false;
  Matrix m;
  m.a = d / det;
  m.b = -b / det;
  m.c = -c / det;
  m.d = a / det;
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  out = m;
  return true;
}

ColorTransform ColorTransform::operator*(const ColorTransform& inner) const {
  // Two 8.8 factors give a product 256 times too large: 128 * 128 / 256 = 64, a quarter. Clamping
  // keeps the narrowing from wrapping.
  auto mul = [](int a, int b) { return int16_t(std::clamp(a * b / 256, -32768, 32767)); };
  // The outer multiplier also scales the inner offset: 100 under 128 plus 10 gives 60.
  auto add = [](int outerMult, int innerAdd, int outerAdd) {
    return int16_t(std::clamp(innerAdd * outerMult / 256 + outerAdd, -32768, 32767));
  };
  ColorTransform t;
  t.redMult = mul(redMult, inner.redMult);
  t.greenMult = mul(greenMult, inner.greenMult);
  t.blueMult = mul(blueMult, inner.blueMult);
  t.alphaMult = mul(alphaMult, inner.alphaMult);
  t.redAdd = add(redMult, inner.redAdd, redAdd);
  t.greenAdd = add(greenMult, inner.greenAdd, greenAdd);
  t.blueAdd = add(blueMult, inner.blueAdd, blueAdd);
  t.alphaAdd = add(alphaMult, inner.alphaAdd, alphaAdd);
  return t;
}

Rgba ReadRgb(ByteReader& r) {
  Rgba c;
  c.red = r.U8();
  c.green = r.U8();
  c.blue = r.U8();
  return c;
}

Rgba ReadRgba(ByteReader& r) {
  Rgba c = ReadRgb(r);
  c.alpha = r.U8();
  return c;
}

Matrix ReadMatrix(ByteReader& r) {
  BitReader bits(r);
  Matrix m;
  // An absent pair keeps the identity's values; a present one brings its own field width.
  if (bits.Flag()) {
    unsigned n = bits.Unsigned(5);
    m.a = bits.Fixed(n);
    m.d = bits.Fixed(n);
  }
  if (bits.Flag()) {
    unsigned n = bits.Unsigned(5);
    m.b = bits.Fixed(n);
    m.c = bits.Fixed(n);
  }
  unsigned n = bits.Unsigned(5);
  m.tx = bits.Signed(n);
  m.ty = bits.Signed(n);
  return m;
}

ColorTransform ReadColorTransform(ByteReader& r, bool withAlpha) {
  BitReader bits(r);
  ColorTransform t;
  // The add flag comes first, yet the multipliers are stored first. Both share one width of at
  // most 15 bits, which fits int16_t.
  bool hasAdd = bits.Flag(), hasMult = bits.Flag();
  unsigned n = bits.Unsigned(4);
  if (hasMult) {
    t.redMult = int16_t(bits.Signed(n));
    t.greenMult = int16_t(bits.Signed(n));
    t.blueMult = int16_t(bits.Signed(n));
    if (withAlpha) t.alphaMult = int16_t(bits.Signed(n));
  }
  if (hasAdd) {
    t.redAdd = int16_t(bits.Signed(n));
    t.greenAdd = int16_t(bits.Signed(n));
    t.blueAdd = int16_t(bits.Signed(n));
    if (withAlpha) t.alphaAdd = int16_t(bits.Signed(n));
  }
  return t;
}

}  // namespace parlo::swf

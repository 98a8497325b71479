#include "engine/swf/filters.h"

namespace parlo::swf {

bool ReadFilter(ByteReader& r, Filter& f) {
  uint8_t id = r.U8();
  if (!r.Ok()) return false;
  if (id > uint8_t(Filter::Kind::GradientBevel)) {
    r.Fail();
    return false;
  }
  f = Filter{};
  f.kind = Filter::Kind(id);
  // The flags byte that ends the shadow, glow and bevel kinds: inner, knockout, composite source,
  // then the passes (in the bevel kinds, on top before four bits of passes).
  auto flags = [&](bool bevel) {
    uint8_t b = r.U8();
    f.inner = b & 0x80;
    f.knockout = b & 0x40;
    f.compositeSource = b & 0x20;
    f.onTop = bevel && (b & 0x10);
    f.passes = bevel ? b & 0x0f : b & 0x1f;
  };
  auto blur = [&] {
    f.blurX = r.Fixed16();
    f.blurY = r.Fixed16();
  };
  // What follows the colours of the shadow, glow and bevel kinds; glows have no angle or distance.
  auto shadowFields = [&](bool angled, bool bevel) {
    blur();
    if (angled) {
      f.angle = r.Fixed16();
      f.distance = r.Fixed16();
    }
    f.strength = r.Fixed8();
    flags(bevel);
  };
  switch (f.kind) {
    case Filter::Kind::DropShadow:
      f.color = ReadRgba(r);
      shadowFields(true, false);
      break;
    case Filter::Kind::Blur:
      blur();
      f.passes = r.U8() >> 3;
      break;
    case Filter::Kind::Glow:
      f.color = ReadRgba(r);
      shadowFields(false, false);
      break;
    case Filter::Kind::Bevel:
      // Movies store the highlight first, whatever the format's own order says.
      f.highlight = ReadRgba(r);
      f.color = ReadRgba(r);
      shadowFields(true, true);
      break;
    case Filter::Kind::GradientGlow:
    case Filter::Kind::GradientBevel: {
      uint8_t count = r.U8();
      for (unsigned i = 0; i < count && r.Ok(); ++i) f.colors.push_back(ReadRgba(r));
      for (unsigned i = 0; i < count && r.Ok(); ++i) f.ratios.push_back(r.U8());
      shadowFields(true, true);
      break;
    }
    case Filter::Kind::Convolution: {
      f.matrixX = r.U8();
      f.matrixY = r.U8();
      f.divisor = r.Float();
      f.bias = r.Float();
      size_t n = size_t(f.matrixX) * f.matrixY;
      if (r.Remaining() < n * 4) r.Fail();
      for (size_t i = 0; i < n && r.Ok(); ++i) f.matrix.push_back(r.Float());
      f.color = ReadRgba(r);
      uint8_t b = r.U8();
      f.clamp = b & 0x02;
      f.preserveAlpha = b & 0x01;
      break;
    }
    case Filter::Kind::ColorMatrix:
      if (r.Remaining() < 20 * 4) r.Fail();
      for (int i = 0; i < 20 && r.Ok(); ++i) f.matrix.push_back(r.Float());
      break;
  }
  return r.Ok();
}

std::vector<Filter> ReadFilters(std::span<const uint8_t> list) {
  ByteReader r(list);
  uint8_t count = r.U8();
  std::vector<Filter> out(count);
  for (Filter& f : out)
    if (!ReadFilter(r, f)) return {};
  return out;
}

}  // namespace parlo::swf

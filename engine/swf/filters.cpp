/*
 * Turns the bytes of a filter list into Filter records and back again. ReadFilters takes the count
 * and then calls ReadFilter on one shared reader, so each filter must consume exactly its own
 * bytes for the next one to start in the right place. WriteFilters emits the same fields in the
 * same order through Writer, so a change to the layout of a kind has to be made in both switches.
 */
#include "engine/swf/filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace parlo::swf {

bool ReadFilter(ByteReader& r, Filter& f) {
  uint8_t id = r.U8();
  if (!r.Ok()) return false;
  // The stored ids run from 0 to 7 without a gap, so this one bound makes the cast below valid. An
  // unknown id fails the reader because the filter's length, and so the start of the next one,
  // cannot be known.
  if (id > uint8_t(Filter::Kind::GradientBevel)) {
    r.Fail();
    return false;
  }
  // Callers may reuse one record for several filters, as ReadFilterList does; without the reset
  // the vectors below would keep growing.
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
    // The byte 0x33 gives a bevel composite source, on top and 3 passes; a glow reads the same
    // byte as composite source and 19 passes.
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
    // Strength is 8.8 fixed point: 0x0180 is 384 / 256 = 1.5.
    f.strength = r.U16() / 256.0;
    flags(bevel);
  };
  switch (f.kind) {
    case Filter::Kind::DropShadow:
      f.color = ReadRgba(r);
      shadowFields(true, false);
      break;
    case Filter::Kind::Blur:
      blur();
      // The passes are the top five bits, so 0x18 means 3.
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
      // All colours come first, then all ratios. Testing the reader in each round keeps a large
      // count from filling the vectors after the data has run out.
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
      // Two size bytes can ask for 255 * 255 = 65025 weights, so the need is checked before the
      // first one is stored.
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
  // The reads above are not checked one by one; this relies on the reader staying failed.
  return r.Ok();
}

namespace {

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void U8(unsigned v) { bytes.push_back(uint8_t(v)); }
  void U16(unsigned v) { U8(v & 255), U8(v >> 8 & 255); }
  void U32(uint32_t v) { U16(v & 0xffff), U16(v >> 16); }
  void Fixed16(double v) {
    // The upper bound times 65536 stays below 2^31, so the cast to int32_t is defined. NaN and
    // infinities become 0; -1.5 becomes -98304, stored as 0xFFFE8000.
    v = std::isfinite(v) ? std::clamp(v, -32768.0, 32767.99) : 0;
    U32(uint32_t(int32_t(std::trunc(v * 65536))));  // towards zero, as the reference player does
  }
  void Strength(double v) {
    // 255.99 * 256 rounds to 65533; an unclamped 256 would wrap to 0 in 16 bits.
    U16(unsigned(std::lround((std::isfinite(v) ? std::clamp(v, 0.0, 255.99) : 0) * 256)));
  }
  void Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Color(const Rgba& c) { U8(c.red), U8(c.green), U8(c.blue), U8(c.alpha); }
};

}  // namespace

std::vector<uint8_t> WriteFilters(std::span<const Filter> filters) {
  Writer w;
  // The count is a single byte, so filters after the 255th are dropped.
  size_t count = std::min<size_t>(filters.size(), 255);
  w.U8(unsigned(count));
  for (const Filter& f : filters.first(count)) {
    w.U8(unsigned(f.kind));
    unsigned flags = (f.inner ? 0x80 : 0) | (f.knockout ? 0x40 : 0) | (f.compositeSource ? 0x20 : 0);
    auto shadowFields = [&](bool angled, bool bevel) {
      w.Fixed16(f.blurX);
      w.Fixed16(f.blurY);
      if (angled) {
        w.Fixed16(f.angle);
        w.Fixed16(f.distance);
      }
      w.Strength(f.strength);
      // Passes are clamped, not masked: 16 passes in a bevel would otherwise set the on-top bit,
      // and 32 in a glow the composite source bit.
      w.U8(bevel ? flags | (f.onTop ? 0x10 : 0) | std::min<unsigned>(f.passes, 15)
                 : flags | std::min<unsigned>(f.passes, 31));
    };
    switch (f.kind) {
      case Filter::Kind::DropShadow:
        w.Color(f.color);
        shadowFields(true, false);
        break;
      case Filter::Kind::Blur:
        w.Fixed16(f.blurX);
        w.Fixed16(f.blurY);
        w.U8(std::min<unsigned>(f.passes, 31) << 3);
        break;
      case Filter::Kind::Glow:
        w.Color(f.color);
        shadowFields(false, false);
        break;
      case Filter::Kind::Bevel:
        w.Color(f.highlight);
        w.Color(f.color);
        shadowFields(true, true);
        break;
      case Filter::Kind::GradientGlow:
      case Filter::Kind::GradientBevel: {
        // One count serves both runs, so the shorter vector decides: 4 colours with 3 ratios write
        // 3 of each.
        size_t n = std::min<size_t>({f.colors.size(), f.ratios.size(), 255});
        w.U8(unsigned(n));
        for (size_t i = 0; i < n; ++i) w.Color(f.colors[i]);
        for (size_t i = 0; i < n; ++i) w.U8(f.ratios[i]);
        shadowFields(true, true);
        break;
      }
      case Filter::Kind::Convolution: {
        // Weights that do not match the sizes are written as a 0 by 0 matrix, so that the reader
        // expects none and stays in step.
        bool fits = f.matrix.size() == size_t(f.matrixX) * f.matrixY;
        w.U8(fits ? f.matrixX : 0);
        w.U8(fits ? f.matrixY : 0);
        w.Float(f.divisor);
        w.Float(f.bias);
        if (fits)
          for (float v : f.matrix) w.Float(v);
        w.Color(f.color);
        w.U8((f.clamp ? 0x02 : 0) | (f.preserveAlpha ? 0x01 : 0));
        break;
      }
      case Filter::Kind::ColorMatrix:
        // The list stores no length for this matrix, so exactly 20 values go out: missing ones as
        // 0, extra ones dropped.
        for (size_t i = 0; i < 20; ++i) w.Float(i < f.matrix.size() ? f.matrix[i] : 0);
        break;
    }
  }
  return std::move(w.bytes);
}

std::vector<Filter> ReadFilters(std::span<const uint8_t> list) {
  ByteReader r(list);
  uint8_t count = r.U8();
  std::vector<Filter> out(count);
  // One bad filter discards the whole list, so an empty result means either no filters or
  // malformed bytes.
  for (Filter& f : out)
    if (!ReadFilter(r, f)) return {};
  return out;
}

}  // namespace parlo::swf
